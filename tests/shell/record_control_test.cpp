// The "REC" toggle: a click records what the master plays into a new file of the music folder,
// shows its time and size while it runs, and a second click finishes it with its track list.

#include "shell/record_control.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "outputs/offline_output.h"
#include "recording/played_log.h"
#include "runtime/sim_clock.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

constexpr int64_t kDiscEnd = 100 * int64_t{kSampleRate};

class RecordControlTest : public ::testing::Test {
 protected:
  RecordControlTest() {
    engine_.setSource(0, &disc_);
    clock_.addStepListener([this](int64_t now) { output_.renderUntil(now); });
    qputenv("XDG_MUSIC_DIR", music().toLocal8Bit());
  }
  ~RecordControlTest() override { qunsetenv("XDG_MUSIC_DIR"); }
  QString music() const { return dir_.filePath("not yet there/Music"); }

  QTemporaryDir dir_;
  RampDisc disc_{{90}};
  AudioEngine engine_{DiscReader::Mode::synchronous};
  OfflineOutput output_{engine_};
  SimClock clock_;
  SimTicker ticker_{clock_};
  PlayedLog log_{engine_};
  QWidget window_;
};

TEST_F(RecordControlTest, AClickRecordsIntoANewFileOfTheMusicFolderAndASecondFinishesIt) {
  RecordControl control(window_, engine_, log_, ticker_);
  EXPECT_EQ(control.button()->text(), "REC");
  EXPECT_TRUE(control.display()->text().isEmpty());

  control.button()->click();
  ASSERT_TRUE(control.recording());
  EXPECT_TRUE(control.button()->isChecked());
  clock_.advance(1000);
  engine_.play(0, 0, kDiscEnd, kDiscEnd);
  log_.entryStarted(0, "Ramp", "Rising", false);
  clock_.advance(2500);
  EXPECT_TRUE(control.display()->text().startsWith("00:03  ")) << qPrintable(control.display()->text());

  control.button()->click();
  EXPECT_FALSE(control.recording());
  EXPECT_FALSE(control.button()->isChecked());
  EXPECT_TRUE(control.display()->text().isEmpty());
  const QStringList files = QDir(music()).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(files.size(), 3) << qPrintable(files.join(' '));
  EXPECT_TRUE(files[0].startsWith("korbix-mix-") && files[0].endsWith(".cue"));
  EXPECT_TRUE(files[1].endsWith(".flac"));
  EXPECT_TRUE(files[2].endsWith(".txt"));
  QFile list(QDir(music()).filePath(files[2]));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(list.readAll(), "0:00:01.000\tRamp\tRising\n");
}

TEST_F(RecordControlTest, AFileThatCannotBeMadeLeavesTheToggleOff) {
  RecordControl control(window_, engine_, log_, ticker_);
  for (const QString& path : {dir_.filePath("mix.mp3"), QStringLiteral("/proc/no/such/mix.flac")}) {
    SCOPED_TRACE(qPrintable(path));
    EXPECT_FALSE(control.startRecording(path));
    EXPECT_FALSE(control.recording());
    EXPECT_FALSE(control.button()->isChecked());
    EXPECT_EQ(control.display()->text(), "cannot record");
  }
}

TEST(RecordControlText, ShowsTimeSizeAndDropoutsOnlyWhenThereAreAny) {
  const struct {
    double seconds;
    int64_t bytes;
    uint64_t dropouts;
    const char* text;
  } cases[] = {
      {0.0, 0, 0, "00:00  0.0 MB"},
      {61.9, 3 * 1024 * 1024 + 512 * 1024, 0, "01:01  3.5 MB"},
      {3600.0, 600ll * 1024 * 1024, 2, "60:00  600.0 MB  2 dropouts"},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordControl::displayText(c.seconds, c.bytes, c.dropouts), c.text);
}

}  // namespace
}  // namespace korbix::test
