/*
 * Checks the test tone's waveform by calling the static sampleAt for each frame of its length,
 * then checks that playing on a missing device fails with a reason. The waveform test needs no
 * audio device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "outputs/test_tone.h"

namespace korbix::test {
namespace {

TEST(TestToneShape, StartsAndEndsInSilencePeaksAtMinusEighteenDecibelsAndIsAnA) {
  const double rate = 48000;
  const int64_t frames = static_cast<int64_t>(TestTone::kSeconds * rate);
  float peak = 0;
  int crossings = 0;
  for (int64_t f = 0; f < frames; ++f) {
    const float s = TestTone::sampleAt(f, frames, rate);
    peak = std::max(peak, std::abs(s));
    // A sine changes sign twice per cycle, so half the crossings divided by the seconds gives the
    // frequency. Frame 0 has no predecessor to compare with.
    if (f > 0 && (TestTone::sampleAt(f - 1, frames, rate) < 0) != (s < 0)) ++crossings;
  }
  EXPECT_NEAR(20 * std::log10(peak), -18.0, 0.1);
  EXPECT_NEAR(crossings / 2.0 / TestTone::kSeconds, TestTone::kHz, 2.0);
  // No click at either end: the first and last samples are all but silent.
  EXPECT_LT(std::abs(TestTone::sampleAt(0, frames, rate)), 1e-3);
  EXPECT_LT(std::abs(TestTone::sampleAt(1, frames, rate)), 1e-3);
  EXPECT_LT(std::abs(TestTone::sampleAt(frames - 1, frames, rate)), 1e-3);
}

TEST(TestToneDevice, ADeviceThatIsNotThereSaysSo) {
  TestTone tone;
  std::string whyNot;
  EXPECT_FALSE(tone.play("no such device", 0, whyNot));
  EXPECT_FALSE(whyNot.empty());
  EXPECT_FALSE(tone.playing());
}

}  // namespace
}  // namespace korbix::test
