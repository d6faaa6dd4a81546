// The "AIR" toggle: pressed, it broadcasts the master to the server the settings or --broadcast
// name, with each entry's title as it starts, and says where it stands; without a server it says
// what is missing and stays off.

#include "shell/air_control.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>
#include <chrono>
#include <thread>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "icecast_server.h"
#include "outputs/offline_output.h"
#include "recording/played_log.h"
#include "runtime/sim_clock.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

class AirControlTest : public ::testing::Test {
 protected:
  AirControlTest() {
    engine_.setSource(0, &disc_);
    clock_.addStepListener([this](int64_t now) { output_.renderUntil(now); });
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  }
  ~AirControlTest() override {
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv(kBroadcastPasswordVariable);
  }

  QTemporaryDir config_;
  FakeDisc disc_{TocBuilder::seconds({90})};
  AudioEngine engine_{DiscReader::Mode::synchronous};
  OfflineOutput output_{engine_};
  SimClock clock_;
  SimTicker ticker_{clock_};
  PlayedLog log_{engine_};
  QWidget window_;
};

TEST_F(AirControlTest, WithoutAServerTheToggleSaysWhatIsMissingAndStaysOff) {
  AirControl air(window_, engine_, log_, ticker_, {});
  EXPECT_EQ(air.button()->text(), "AIR");
  air.button()->click();
  EXPECT_FALSE(air.onAir());
  EXPECT_FALSE(air.button()->isChecked());
  EXPECT_EQ(air.display()->text(), "cannot broadcast");
  EXPECT_TRUE(air.display()->toolTip().startsWith("No broadcast address: start Korbix with --broadcast"));
}

TEST_F(AirControlTest, PressedItGoesOnAirAndTheServerNamesTheEntryThatPlays) {
  if (!IcecastServer::available()) GTEST_SKIP() << "icecast2 is not installed (scripts/deps.sh installs it)";
  IcecastServer server;
  ASSERT_TRUE(server.start());
  qputenv(kBroadcastPasswordVariable, IcecastServer::kPassword);
  AirControl air(window_, engine_, log_, ticker_,
                 QStringLiteral("icecast://source@127.0.0.1:%1%2").arg(server.port()).arg(IcecastServer::kMount));
  air.button()->click();
  ASSERT_TRUE(air.onAir());
  EXPECT_TRUE(air.button()->isChecked());
  engine_.play(0, SampleFrames(0), SampleFrames(60 * int64_t{kSampleRate}), SampleFrames(60 * int64_t{kSampleRate}));
  log_.entryStarted(0, "Ramp Disc", "Rising", false);
  // The set plays on the simulated clock; the broadcast's thread and the server go by the real one.
  std::string shown;
  for (int i = 0; i < 100 && shown != "Ramp Disc - Rising"; ++i) {
    clock_.advance(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shown = server.shownTitle();
  }
  EXPECT_EQ(shown, "Ramp Disc - Rising");
  EXPECT_EQ(air.display()->text(), "on air");
  air.button()->click();
  EXPECT_FALSE(air.onAir());
  EXPECT_TRUE(air.display()->text().isEmpty());
}

}  // namespace
}  // namespace korbix::test
