#include "engine/voice_tempo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/audio_format.h"
#include "engine/realtime_check.h"
#include "engine/voice_feed.h"

namespace korbix {

namespace {

constexpr int kBehind = SincKernel::kHalf - 1;
constexpr double kFaderSlewPerFrame = VoiceTempo::kFaderSlewPerSecond / kSampleRate;

}  // namespace

VoiceTempo::VoiceTempo(int maxFrames)
    : maxFrames_(maxFrames),
      windowFrames_(kBehind + static_cast<int>(std::ceil(maxFrames * kFastest)) + SincKernel::kHalf + 2),
      behind_(std::make_unique<float[]>(kBehind * kChannels)),
      window_(std::make_unique<float[]>(static_cast<size_t>(windowFrames_) * kChannels)),
      peeked_(std::make_unique<int16_t[]>(static_cast<size_t>(windowFrames_) * kChannels)),
      weights_(std::make_unique<float[]>(SincKernel::kTaps)) {
  rtCheckMayBlock("VoiceTempo::VoiceTempo");
}

VoiceTempo::~VoiceTempo() = default;

void VoiceTempo::restart() {
  std::fill_n(behind_.get(), kBehind * kChannels, 0.0f);
  fraction_ = 0.0;
}

void VoiceTempo::follow(const TempoPlan& plan) {
  planned_ = true;
  plan_ = plan;
  plan_.startRatio = std::clamp(plan.startRatio, kSlowest, kFastest);
  plan_.endRatio = std::clamp(plan.endRatio, kSlowest, kFastest);
  // Until its first frame is read, the plan stands at its start.
  ratio_ = plan_.startRatio;
}

void VoiceTempo::setFader(double ratio, bool atOnce) {
  // NaN fails both comparisons of clamp's contract: it counts as the disc's own speed.
  const double clamped = ratio >= kSlowest ? std::min(ratio, kFastest) : (ratio < kSlowest ? kSlowest : 1.0);
  // Taking over from a plan, the fader's ratio goes on from where the plan stands.
  planned_ = false;
  target_ = clamped;
  if (atOnce) ratio_ = clamped;
}

bool VoiceTempo::settledAtOne(double position) const {
  if (!planned_) return ratio_ == 1.0 && target_ == 1.0;
  if (plan_.ratioAt(position) != 1.0) return false;
  return !plan_.glides() ||
         position >= static_cast<double>(plan_.glideFromDiscFrame) + static_cast<double>(plan_.glideDiscFrames);
}

int64_t VoiceTempo::identityUntil(int64_t position) const {
  if (fraction_ != 0.0 || ratio_ != 1.0) return position;
  const auto at = static_cast<double>(position);
  if (settledAtOne(at)) return std::numeric_limits<int64_t>::max();
  // A plan at its start ratio of 1 before its glide: frame for frame up to where the glide begins.
  if (planned_ && plan_.glides() && position < plan_.glideFromDiscFrame && plan_.startRatio == 1.0)
    return plan_.glideFromDiscFrame;
  return position;
}

double VoiceTempo::highestRatioAhead(int64_t position) const {
  if (planned_) return plan_.highestFrom(static_cast<double>(position) + fraction_);
  return std::max(ratio_, target_);
}

int64_t VoiceTempo::inputFor(int frames, int64_t position) const {
  const double reach = fraction_ + static_cast<double>(frames) * highestRatioAhead(position);
  return static_cast<int64_t>(std::ceil(reach)) + SincKernel::kHalf + 1;
}

int64_t VoiceTempo::framesWithin(int64_t discFrames, int64_t position) const {
  const double frames = (static_cast<double>(discFrames) - fraction_) / highestRatioAhead(position);
  return std::max<int64_t>(1, static_cast<int64_t>(std::floor(frames)));
}

void VoiceTempo::heard(const int16_t* samples, int64_t frames) {
  const int64_t kept = std::min<int64_t>(frames, kBehind);
  float* const b = behind_.get();
  // Older taps move up to make room for the newest `kept` frames.
  std::memmove(b, b + kept * kChannels, sizeof(float) * static_cast<size_t>((kBehind - kept) * kChannels));
  const int16_t* newest = samples + (frames - kept) * kChannels;
  float* to = b + (kBehind - kept) * kChannels;
  for (int64_t i = 0; i < kept * kChannels; ++i) to[i] = static_cast<float>(newest[i]);
}

double VoiceTempo::nextRatio(double position) {
  if (planned_) {
    ratio_ = plan_.ratioAt(position);
  } else if (ratio_ != target_) {
    ratio_ = target_ > ratio_ ? std::min(target_, ratio_ + kFaderSlewPerFrame)
                              : std::max(target_, ratio_ - kFaderSlewPerFrame);
  }
  return ratio_;
}

VoiceTempo::Rendered VoiceTempo::render(VoiceFeed& feed, float* out, int frames, int64_t limit, int64_t toFrame,
                                        int64_t* trace) {
  Rendered rendered;
  frames = std::min(frames, maxFrames_);
  const int64_t start = feed.discFrame().count();
  // The window: the taps behind the position, then what the feed holds of the play from it on.
  float* const window = window_.get();
  std::memcpy(window, behind_.get(), sizeof(float) * kBehind * kChannels);
  const int64_t span = std::min<int64_t>(inputFor(frames, start), windowFrames_ - kBehind);
  const int64_t ofPlay = std::clamp<int64_t>(toFrame - start, 0, span);
  const int64_t got = feed.peek(peeked_.get(), ofPlay);
  for (int64_t i = 0; i < got * kChannels; ++i) window[kBehind * kChannels + i] = static_cast<float>(peeked_[i]);
  int64_t known = kBehind + got;
  if (got == ofPlay) {
    // All of the play up to its end is there: after it the disc is silence.
    std::fill(window + known * kChannels, window + (kBehind + span) * kChannels, 0.0f);
    known = kBehind + span;
  }

  int64_t step = 0;  // frames the position has moved
  float* const w = weights_.get();
  while (rendered.frames < frames) {
    const int64_t position = start + step;
    if (position >= limit || position >= toFrame) break;
    if (rendered.frames > 0 && identityUntil(position) > position) break;  // frame for frame again
    const int64_t at = kBehind + step;  // the window's index of the position's frame
    if (at + SincKernel::kHalf >= known) {
      rendered.starved = true;
      break;
    }
    const double exact = static_cast<double>(position) + fraction_;
    const double ratio = nextRatio(exact);
    kernel_.taps(fraction_, ratio, w);
    const float* x = window + (at - kBehind) * kChannels;
    float left = 0.0f;
    float right = 0.0f;
    for (int k = 0; k < SincKernel::kTaps; ++k) {
      left += w[k] * x[2 * k];
      right += w[k] * x[2 * k + 1];
    }
    out[2 * rendered.frames] = left;
    out[2 * rendered.frames + 1] = right;
    fraction_ += ratio;
    if (settledAtOne(exact + ratio)) fraction_ = std::ceil(fraction_);
    const auto whole = static_cast<int64_t>(std::floor(fraction_));
    fraction_ -= static_cast<double>(whole);
    step += whole;
    if (start + step >= toFrame) {
      step = toFrame - start;
      fraction_ = 0.0;
    }
    trace[rendered.frames] = start + step;
    ++rendered.frames;
  }
  feed.skip(step);
  std::memcpy(behind_.get(), window + step * kChannels, sizeof(float) * kBehind * kChannels);
  return rendered;
}

}  // namespace korbix
