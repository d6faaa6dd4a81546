// The headphone device's drift control over a simulated hour: the master's callbacks put the cue
// stream in at 44.1 kHz by the master's clock, the headphone device takes it out by its own clock,
// some hundred parts per million off; the frames waiting between the two must stay near the target
// for the whole hour, and never run out.

#include "outputs/drift_control.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korbix {
namespace {

struct DriftCase {
  const char* name;
  double deviceRate;  // as the headphone device is labelled
  double ppm;         // how far its crystal is off
  int deviceBlock;    // frames per callback of the headphone device
};

void PrintTo(const DriftCase& c, std::ostream* os) {
  *os << c.name;
}

const DriftCase kCases[] = {
    {"SameRateExactClocks", 44100, 0, 512}, {"SameRateFast", 44100, 250, 512},
    {"SameRateSlow", 44100, -250, 256},     {"OtherRateFast", 48000, 300, 480},
    {"OtherRateSlow", 48000, -300, 1024},
};

class DriftControlTest : public ::testing::TestWithParam<DriftCase> {};

TEST_P(DriftControlTest, KeepsTheWaitNearItsTargetForAnHour) {
  const DriftCase& c = GetParam();
  constexpr double kTarget = 4096;
  constexpr int kMasterBlock = 512;
  constexpr double kHour = 3600;
  const double masterPeriod = kMasterBlock / 44100.0;
  const double trueDeviceRate = c.deviceRate * (1 + c.ppm * 1e-6);
  const double devicePeriod = c.deviceBlock / trueDeviceRate;
  DriftControl control(44100.0 / c.deviceRate, kTarget);

  // Both sides start with the target waiting, as the headphone device starts once it is there.
  double fill = kTarget;
  double nextMaster = masterPeriod;
  double nextDevice = devicePeriod;
  double lowest = fill;
  double highest = fill;
  double lastTenMinutesTaken = 0;
  double lastTenMinutesDeviceFrames = 0;
  while (nextMaster < kHour || nextDevice < kHour) {
    if (nextMaster <= nextDevice) {
      fill += kMasterBlock;
      nextMaster += masterPeriod;
    } else {
      const double ratio = control.update(fill);
      const double taken = ratio * c.deviceBlock;
      fill -= taken;
      if (nextDevice > kHour - 600) {
        lastTenMinutesTaken += taken;
        lastTenMinutesDeviceFrames += c.deviceBlock;
      }
      nextDevice += devicePeriod;
    }
    lowest = std::min(lowest, fill);
    highest = std::max(highest, fill);
  }
  EXPECT_GT(lowest, 0) << "the headphones ran dry";
  EXPECT_LT(highest, 3 * kTarget);
  EXPECT_NEAR(fill, kTarget, 0.25 * kTarget);
  // Over the last ten minutes the stream was taken at the rate the two crystals really have.
  const double trueRatio = 44100.0 / trueDeviceRate;
  EXPECT_NEAR(lastTenMinutesTaken / lastTenMinutesDeviceFrames / trueRatio, 1.0, 5e-6);
}

INSTANTIATE_TEST_SUITE_P(Clocks, DriftControlTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korbix
