/*
 * Builds records for test set files and checks rendered sound against the gain or the samples it
 * should carry. Envelope points become a level in envelopeLevel and a gain in levelGain, which
 * framesOffTheFade compares with the gain measured on a constant track. wrongCodedSamples instead
 * divides a known gain out to recover the sample codes. Both checks count all mismatches but print
 * only the first five, as non-fatal failures.
 */
#include "envelope_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio_format.h"
#include "support/cd_time_helpers.h"

namespace korbix::test {

SetFileRecord entryRecord(int position, const std::string& diskId, int32_t track, int32_t length,
                          int32_t start, int32_t end, int32_t mix, const std::vector<Dot>& dots) {
  SetFileRecord r;
  r.position = position;
  r.diskId.assign(diskId);
  r.trackNo = track;
  r.trackName = QByteArray("track ") + QByteArray::number(track);
  r.lengthFrames = length;
  r.startFrame = start;
  r.endFrame = end;
  r.mixFrame = mix;
  // The record's array sets the count: `dots` needs at least that many points, and further ones
  // are ignored.
  for (size_t i = 0; i < r.dots.size(); ++i) r.dots[i] = {dots[i].x, dots[i].level};
  return r;
}

namespace {
// The engine glides to a new gain over this many frames (1.5 ms) so that a step does not click.
constexpr int64_t kGlideFrames = 64;
// A 32-bit float mix of a 16-bit sample times two gains is exact to a few parts in 10^7; this
// tolerance is well above that and well below the 1 % between neighbouring levels near full scale.
constexpr double kGainTolerance = 1e-5;
}  // namespace

// Level 230 gives 58880 / 65535, about 0.898, and cubed about 0.725.
double levelGain(int level) {
  const double v = level * 256 / 65535.0;
  return v * v * v;
}

std::optional<int> envelopeLevel(const std::vector<Dot>& dots, int32_t p) {
  if (p == 0) return std::nullopt;
  // Finds the segment from point a to a + 1; the last segment also serves positions beyond the
  // final point. Needs at least two points.
  size_t a = 0;
  while (a + 2 < dots.size() && p > dots[a + 1].x * kSecond && p > dots[a].x * kSecond + kSecond) ++a;
  const long double x0 = dots[a].x * kSecond;
  const long double x1 = dots[a + 1].x * kSecond;
  const long double dL = dots[a + 1].level - dots[a].level;
  // The extra 74 keeps the divisor above zero for two points at one x, and flattens the slope.
  // From (30, 24) to (33, 16), p = 2325 gives 24 - 8 / 299 * 75 = 21.99, times 10.2 is 224.3, so
  // 224.
  const auto v = static_cast<int>((dL / (x1 - x0 + 74) * (p - x0) + dots[a].level) * 10.2L);
  if (v <= 0 || v > 255) return std::nullopt;
  return v;
}

int64_t framesOffTheFade(const RenderedSide& side, int16_t value, const std::vector<Dot>& dots,
                         int64_t trackStart, int64_t from, double master) {
  const auto gainOf = [&](int64_t frame) { return side.at(frame) * 32768.0 / value; };
  const auto expected = [&](int64_t frame) -> std::optional<double> {
    const auto level = envelopeLevel(dots, static_cast<int32_t>((frame - trackStart) / kSamplesPerSector));
    if (!level) return std::nullopt;
    return levelGain(*level) * master;
  };
  // The gain in force as `from` begins: the level of the last sector before it that sent one.
  std::optional<double> held;
  for (int64_t f = from; !held && f >= trackStart; f -= kSamplesPerSector) held = expected(f);
  int64_t wrong = 0;
  double previous = held.value_or(0.0);
  double current = previous;
  const int64_t end = side.endOfSound();
  for (int64_t f = from; f < end; ++f) {
    const int64_t intoSector = (f - trackStart) % kSamplesPerSector;
    if (intoSector == 0) {
      previous = current;
      // A sector without a level sends nothing, so the gain before it stays in force.
      if (const auto next = expected(f)) current = *next;
    }
    const double gain = gainOf(f);
    const double tolerance = kGainTolerance * std::max(current, previous) + 1e-6;
    // During the glide any gain between the old and the new one passes; after it only the new one
    // does.
    const bool ok = intoSector < kGlideFrames ? gain >= std::min(previous, current) - tolerance &&
                                                    gain <= std::max(previous, current) + tolerance
                                              : std::abs(gain - current) <= tolerance;
    if (!ok && ++wrong <= 5)
      ADD_FAILURE() << "frame " << f << " (position " << (f - trackStart) / kSamplesPerSector << ") at gain "
                    << gain << ", the envelope gives " << current;
  }
  return wrong;
}

int64_t wrongCodedSamples(const RenderedSide& side, int64_t from, int track, int32_t startFrame,
                          double gain) {
  return wrongCodedSamples(side, from, side.frames(), track, startFrame, gain);
}

int64_t wrongCodedSamples(const RenderedSide& side, int64_t from, int64_t to, int track, int32_t startFrame,
                          double gain) {
  int64_t wrong = 0;
  for (int64_t i = from; i < std::min(to, side.frames()); ++i) {
    // Rounding absorbs float error below half a code, while a slip of one sample shifts the code
    // by one and is caught. The gain must not be 0.
    const auto code = std::lround(side.at(i) * 32768.0 / gain);
    // For track 2 from CD frame 75 the first sample is 75 * 588 = 44100, whose code is 20000 +
    // 44100 % 8192 = 23140.
    const int64_t sample = int64_t{startFrame} * kSamplesPerSector + (i - from);
    if (code != sampleCode(track, sample) && ++wrong <= 5)
      ADD_FAILURE() << "frame " << i << " carries code " << code << ", not sample " << sample << " of track "
                    << track;
  }
  return wrong;
}

}  // namespace korbix::test
