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
// How much faster than the disc's own speed a voice plays to step onto a whole frame: a thousandth,
// a fraction of a frame in at most 23 ms, a change of pitch nobody hears.
constexpr double kCatchUp = 0.001;
// The frames heard that a stretch can begin from: more than the pad either engine asks for.
constexpr int kPastFrames = 4096;
// Blocks fed to a stretch and not yet all heard: its delay and its ready output, with room to spare.
constexpr int kFedBlocks = 64;
// Disc frames a stretch may read ahead of what it has given, beyond what it has been fed: its delay
// and a block's worth of output at the slowest tempo.
constexpr int64_t kStretchReadAhead = 16 * VoiceStretch::kBlockFrames;

}  // namespace

VoiceTempo::VoiceTempo(int maxFrames)
    : maxFrames_(maxFrames),
      windowFrames_(kBehind + static_cast<int>(std::ceil(maxFrames * kFastest)) + SincKernel::kHalf + 2),
      behind_(std::make_unique<float[]>(kBehind * kChannels)),
      window_(std::make_unique<float[]>(static_cast<size_t>(windowFrames_) * kChannels)),
      peeked_(std::make_unique<int16_t[]>(static_cast<size_t>(windowFrames_) * kChannels)),
      weights_(std::make_unique<float[]>(SincKernel::kTaps)),
      past_(std::make_unique<float[]>(kPastFrames * kChannels)),
      block_(std::make_unique<float[]>(std::max(kPastFrames, VoiceStretch::kBlockFrames) * kChannels)),
      fedBlocks_(std::make_unique<FedBlock[]>(kFedBlocks)) {
  rtCheckMayBlock("VoiceTempo::VoiceTempo");
}

VoiceTempo::~VoiceTempo() = default;

void VoiceTempo::restart() {
  std::fill_n(behind_.get(), kBehind * kChannels, 0.0f);
  std::fill_n(past_.get(), kPastFrames * kChannels, 0.0f);
  fraction_ = 0.0;
  stretching_ = false;
  fadingOut_ = 0;
}

void VoiceTempo::setKeyLock(bool on, VoiceStretch* stretch) {
  if (!on || stretch != stretch_) {
    stretching_ = false;
    fadingOut_ = 0;
  }
  keyLock_ = on;
  stretch_ = stretch != nullptr && stretch->padFrames() <= kPastFrames ? stretch : nullptr;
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
  if (keyLock_ && stretch_ != nullptr) {
    const int64_t fed = stretching_ ? std::max<int64_t>(fedTo_ - position, 0) : 0;
    return fed + static_cast<int64_t>(std::ceil(reach)) + kStretchReadAhead;
  }
  return static_cast<int64_t>(std::ceil(reach)) + SincKernel::kHalf + 1;
}

int64_t VoiceTempo::framesWithin(int64_t discFrames, int64_t position) const {
  const double frames = (static_cast<double>(discFrames) - fraction_) / highestRatioAhead(position);
  return std::max<int64_t>(1, static_cast<int64_t>(std::floor(frames)));
}

void VoiceTempo::heard(const int16_t* samples, int64_t frames) {
  // The newest kPastFrames are all that is ever looked back at.
  const int64_t kept = std::min<int64_t>(frames, kPastFrames);
  const int16_t* newest = samples + (frames - kept) * kChannels;
  float* const converted = block_.get();
  for (int64_t i = 0; i < kept * kChannels; ++i) converted[i] = static_cast<float>(newest[i]);
  remember(converted, kept);
}

void VoiceTempo::remember(const float* frames, int64_t count) {
  const int64_t kept = std::min<int64_t>(count, kBehind);
  float* const b = behind_.get();
  // Older taps move up to make room for the newest `kept` frames.
  std::memmove(b, b + kept * kChannels, sizeof(float) * static_cast<size_t>((kBehind - kept) * kChannels));
  std::memcpy(b + (kBehind - kept) * kChannels, frames + (count - kept) * kChannels,
              sizeof(float) * static_cast<size_t>(kept * kChannels));
  for (int64_t i = std::max<int64_t>(0, count - kPastFrames); i < count; ++i) {
    const int64_t at = pastEnd_++ % kPastFrames;
    past_[2 * at] = frames[2 * i];
    past_[2 * at + 1] = frames[2 * i + 1];
  }
}

void VoiceTempo::plainFrame(const VoiceFeed& feed, int64_t feedAt, int64_t frame, float* out) const {
  if (frame >= feedAt) {
    int16_t read[kChannels] = {0, 0};
    feed.peek(read, 1, frame - feedAt);
    out[0] = static_cast<float>(read[0]);
    out[1] = static_cast<float>(read[1]);
    return;
  }
  // Heard already: behind the feed's frame, in the frames kept.
  const int64_t back = std::min<int64_t>(feedAt - frame, kPastFrames);
  const int64_t at = (pastEnd_ - back + 2 * kPastFrames) % kPastFrames;
  out[0] = past_[2 * at];
  out[1] = past_[2 * at + 1];
}

void VoiceTempo::fadeOutStretch(VoiceFeed& feed, float* out, int64_t frames, int64_t toFrame) {
  if (fadingOut_ == 0 || stretch_ == nullptr) return;
  float stretched[kChannels];
  for (int64_t i = 0; i < frames && fadingOut_ > 0; ++i) {
    // The stretch reads ahead of the position: what it still needs for the fade is in the feed.
    while (stretch_->ready() == 0) {
      if (!feedStretch(feed, toFrame)) {
        fadingOut_ = 0;  // short of audio: the rest plainly
        return;
      }
    }
    stretch_->take(stretched, 1);
    const float g = static_cast<float>(fadingOut_--) / kStretchFadeFrames;
    out[2 * i] = g * stretched[0] + (1.0f - g) * out[2 * i];
    out[2 * i + 1] = g * stretched[1] + (1.0f - g) * out[2 * i + 1];
  }
}

void VoiceTempo::consume(VoiceFeed& feed, int64_t frames) {
  float* const converted = window_.get();
  for (int64_t done = 0; done < frames;) {
    const int64_t n = feed.peek(peeked_.get(), std::min<int64_t>(frames - done, windowFrames_));
    if (n <= 0) return;
    for (int64_t i = 0; i < n * kChannels; ++i) converted[i] = static_cast<float>(peeked_[i]);
    remember(converted, n);
    feed.skip(n);
    done += n;
  }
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

double VoiceTempo::nextFedRatio(int64_t position, int frames) {
  if (planned_) return plan_.ratioAt(static_cast<double>(position));
  const double slew = kFaderSlewPerFrame * frames;
  fedRatio_ = target_ > fedRatio_ ? std::min(target_, fedRatio_ + slew) : std::max(target_, fedRatio_ - slew);
  return fedRatio_;
}

VoiceTempo::Rendered VoiceTempo::render(VoiceFeed& feed, float* out, int frames, int64_t limit, int64_t toFrame,
                                        int64_t* trace) {
  if (keyLock_ && stretch_ != nullptr) return stretch(feed, out, frames, limit, toFrame, trace);
  stretching_ = false;
  return resample(feed, out, frames, limit, toFrame, trace);
}

void VoiceTempo::beginStretch(int64_t position) {
  const int pad = stretch_->padFrames();
  float* const past = block_.get();
  for (int i = 0; i < pad; ++i) {
    const int64_t at = (pastEnd_ - pad + i + kPastFrames * 2) % kPastFrames;
    past[2 * i] = past_[2 * at];
    past[2 * i + 1] = past_[2 * at + 1];
  }
  fedRatio_ = ratio_;
  // The stretch's delay depends on its ratio: it begins at the one its first block is fed at.
  firstRatio_ = nextFedRatio(position, VoiceStretch::kBlockFrames);
  stretch_->begin(past, firstRatio_);
  stretching_ = true;
  fadingIn_ = kStretchFadeFrames;
  fadingOut_ = 0;
  fedTo_ = position;
  fadeFrom_ = position;
  fedFirst_ = 0;
  fedCount_ = 0;
}

bool VoiceTempo::feedStretch(VoiceFeed& feed, int64_t toFrame) {
  constexpr int kBlock = VoiceStretch::kBlockFrames;
  const int64_t offset = fedTo_ - feed.discFrame().count();
  const int64_t ofPlay = std::clamp<int64_t>(toFrame - fedTo_, 0, kBlock);
  const int64_t got = feed.peek(peeked_.get(), ofPlay, offset);
  if (got < ofPlay) return false;
  float* const block = block_.get();
  for (int64_t i = 0; i < got * kChannels; ++i) block[i] = static_cast<float>(peeked_[i]);
  std::fill(block + got * kChannels, block + kBlock * kChannels, 0.0f);  // past the play: silence
  const double ratio = fedCount_ == 0 && firstRatio_ > 0.0 ? firstRatio_ : nextFedRatio(fedTo_, kBlock);
  firstRatio_ = 0.0;
  stretch_->feed(block, ratio);
  if (fedCount_ == kFedBlocks) {
    fedFirst_ = (fedFirst_ + 1) % kFedBlocks;
    --fedCount_;
  }
  fedBlocks_[(fedFirst_ + fedCount_++) % kFedBlocks] = FedBlock{fedTo_, ratio};
  fedTo_ += kBlock;
  return true;
}

double VoiceTempo::stretchedRatioAt(double position) {
  while (fedCount_ > 1 && position >= static_cast<double>(fedBlocks_[(fedFirst_ + 1) % kFedBlocks].from)) {
    fedFirst_ = (fedFirst_ + 1) % kFedBlocks;
    --fedCount_;
  }
  return fedCount_ > 0 ? fedBlocks_[fedFirst_].ratio : ratio_;
}

VoiceTempo::Rendered VoiceTempo::stretch(VoiceFeed& feed, float* out, int frames, int64_t limit, int64_t toFrame,
                                         int64_t* trace) {
  Rendered rendered;
  frames = std::min(frames, maxFrames_);
  const int64_t start = feed.discFrame().count();
  if (!stretching_) beginStretch(start);
  int64_t step = 0;
  while (rendered.frames < frames) {
    const int64_t position = start + step;
    if (position >= limit || position >= toFrame) break;
    if (rendered.frames > 0 && identityUntil(position) > position) {
      stretching_ = false;  // frame for frame again, fading out of the stretch
      fadingOut_ = kStretchFadeFrames;
      break;
    }
    while (stretch_->ready() == 0) {
      if (!feedStretch(feed, toFrame)) {
        rendered.starved = true;
        break;
      }
    }
    if (rendered.starved) break;
    float* const at = out + 2 * static_cast<ptrdiff_t>(rendered.frames);
    stretch_->take(at, 1);
    if (fadingIn_ > 0) {
      // What frame for frame would have played next: the disc from where the stretch began, one
      // frame an output frame (the position itself goes by the ratio, two frames at a time now and
      // then, a step that would be heard).
      float plain[kChannels];
      plainFrame(feed, start, fadeFrom_ + (kStretchFadeFrames - fadingIn_), plain);
      const float g = static_cast<float>(fadingIn_--) / kStretchFadeFrames;
      at[0] = g * plain[0] + (1.0f - g) * at[0];
      at[1] = g * plain[1] + (1.0f - g) * at[1];
    }
    const double exact = static_cast<double>(position) + fraction_;
    ratio_ = stretchedRatioAt(exact);
    fraction_ += ratio_;
    if (settledAtOne(exact + ratio_)) fraction_ = std::ceil(fraction_);
    stepOn(start, toFrame, step, trace, rendered);
  }
  consume(feed, step);
  return rendered;
}

void VoiceTempo::stepOn(int64_t start, int64_t toFrame, int64_t& step, int64_t* trace, Rendered& rendered) {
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

VoiceTempo::Rendered VoiceTempo::resample(VoiceFeed& feed, float* out, int frames, int64_t limit, int64_t toFrame,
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
    double ratio = nextRatio(exact);
    // Back at the disc's own speed with a fraction of a frame left: a hair faster (kCatchUp) until
    // the voice stands on a frame, where it plays frame for frame again. A step over the fraction
    // at once would be heard as a click.
    if (fraction_ != 0.0 && settledAtOne(exact)) ratio += std::min(1.0 - fraction_, kCatchUp);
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
    // What rounding leaves of the catch-up.
    if (settledAtOne(exact + ratio) && std::ceil(fraction_) - fraction_ < 1e-9) fraction_ = std::ceil(fraction_);
    stepOn(start, toFrame, step, trace, rendered);
  }
  feed.skip(step);
  remember(window + kBehind * kChannels, step);
  return rendered;
}

}  // namespace korbix
