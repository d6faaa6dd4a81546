#include "discs/byte_order.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "discs/audio_file.h"

namespace korbix {

namespace {

// Stretches read, spread evenly over the file, of one sector each: enough to pass over silent
// passages, few enough to cost nothing when the image opens.
constexpr int kStretches = 32;
// How many of them must hold sound for any verdict.
constexpr int kStretchesWithSound = 4;
// Roughness: the mean step from one sample to the next over the mean size of a sample. White noise
// gives about 1.4, a sine of 440 Hz 0.06, and loud, bright music stays well below 0.6. Swapped
// music is noise; swapped noise stays noise, so noise is never taken for swapped music.
constexpr double kMusicAtMost = 0.6;
constexpr double kNoiseAtLeast = 1.0;

int16_t swapped(int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  return static_cast<int16_t>(static_cast<uint16_t>((v >> 8) | (v << 8)));
}

struct Roughness {
  double steps = 0;
  double sizes = 0;
  double ratio() const { return sizes > 0 ? steps / sizes : 0; }
};

/// Adds one stretch of interleaved stereo samples, in the order read or swapped.
void add(const std::vector<int16_t>& values, bool swap, Roughness& into) {
  for (size_t i = 0; i < values.size(); ++i) {
    const int value = swap ? swapped(values[i]) : values[i];
    into.sizes += std::abs(value);
    if (i >= 2) into.steps += std::abs(value - (swap ? swapped(values[i - 2]) : values[i - 2]));
  }
}

}  // namespace

bool soundsByteSwapped(AudioReader& reader) {
  const int64_t samples = reader.samples();
  if (samples < kSamplesPerSector) return false;
  std::vector<int16_t> values(static_cast<size_t>(kSamplesPerSector) * 2);
  Roughness asRead, other;
  int withSound = 0;
  for (int i = 0; i < kStretches; ++i) {
    const int64_t first = (samples - kSamplesPerSector) * i / (kStretches - 1);
    if (!reader.readSamples(first, kSamplesPerSector, values.data())) continue;
    bool sound = false;
    for (int16_t value : values) sound = sound || value != 0;
    if (!sound) continue;
    ++withSound;
    add(values, false, asRead);
    add(values, true, other);
  }
  return withSound >= kStretchesWithSound && asRead.ratio() >= kNoiseAtLeast && other.ratio() <= kMusicAtMost;
}

}  // namespace korbix
