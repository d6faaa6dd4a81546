// The "REC" toggle: a click records what the master plays into a new file of the music folder,
// shows its time and size while it runs, and a second click finishes it with its track list.

#include "shell/record_control.h"

#include <gtest/gtest.h>
#include <sndfile.h>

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

// A hundred seconds in sample frames. No test plays for more than 3.5 seconds, so a deck started
// with this end never reaches it.
constexpr SampleFrames kDiscEnd{100 * int64_t{kSampleRate}};

// Runs the engine on simulated time: a test advances `clock_`, whose step listener renders the
// output up to that moment, and what is rendered is what a recording gets to hear. Nothing plays
// or is recorded between two calls of `advance`.
class RecordControlTest : public ::testing::Test {
 protected:
  // The music folder is set here, before a test body builds its `RecordControl`.
  RecordControlTest() {
    engine_.setSource(0, &disc_);
    clock_.addStepListener([this](int64_t now) { output_.renderUntil(now); });
    qputenv("XDG_MUSIC_DIR", music().toLocal8Bit());
  }
  // The environment belongs to the whole process, so the variable must not outlive the fixture.
  ~RecordControlTest() override { qunsetenv("XDG_MUSIC_DIR"); }
  // Neither level of this path exists at the start, so a click can only succeed if the recording
  // creates the folders itself.
  QString music() const { return dir_.filePath("not yet there/Music"); }

  // The order of the members matters: the output and the log are built from `engine_`, the ticker
  // from `clock_`, and `disc_` must outlive the engine that holds its address.
  QTemporaryDir dir_;
  FakeDisc disc_{TocBuilder::seconds({90})};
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
  // Playing starts one second into the recording, which is why the track list below gives the
  // entry the time 0:00:01.000.
  engine_.play(0, SampleFrames(0), kDiscEnd, kDiscEnd);
  log_.entryStarted(0, "Ramp", "Rising", false);
  clock_.advance(2500);
  // 1000 ms and 2500 ms make 3.5 seconds, shown as 00:03 because the part second is dropped.
  EXPECT_TRUE(control.display()->text().startsWith("00:03  ")) << qPrintable(control.display()->text());
  // The entry is in the track list beside the file while the recording runs: a kill keeps it.
  const QStringList lists = QDir(music()).entryList({QStringLiteral("*.txt")}, QDir::Files);
  ASSERT_EQ(lists.size(), 1);
  QFile running(QDir(music()).filePath(lists[0]));
  ASSERT_TRUE(running.open(QIODevice::ReadOnly));
  EXPECT_EQ(running.readAll(), "0:00:01.000\tRamp\tRising\n");

  control.button()->click();
  EXPECT_FALSE(control.recording());
  EXPECT_FALSE(control.button()->isChecked());
  EXPECT_TRUE(control.display()->text().isEmpty());
  // Sorted by name, the files come as .cue, .flac, .txt, which the indexes below rely on.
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
  // Two different failures: a file type that is refused, and a folder that cannot be created under
  // /proc even by root. The same control takes both, so the first failure must leave it fit for
  // another try.
  for (const QString& path : {dir_.filePath("mix.mp3"), QStringLiteral("/proc/no/such/mix.flac")}) {
    SCOPED_TRACE(qPrintable(path));
    EXPECT_FALSE(control.startRecording(path));
    EXPECT_FALSE(control.recording());
    EXPECT_FALSE(control.button()->isChecked());
    EXPECT_EQ(control.display()->text(), "cannot record");
  }
}

/// A sound file on a disk with room for `room` frames: the write that would go past it fails.
class FullDisk : public RecordingSink {
 public:
  FullDisk(const std::string& path, const SoundFileFormat& format, int64_t room)
      : file_(path, format), room_(room) {}
  bool write(const float* samples, int64_t frames) override {
    // A block is refused whole, never split, so `written` can stop short of `room_` by up to a
    // block.
    if (written + frames > room_) {
      full_ = true;
      return false;
    }
    written += frames;
    return file_.write(samples, frames);
  }
  bool checkpoint() override { return file_.checkpoint(); }
  bool close() override { return file_.close(); }
  std::string error() const override {
    // Worded as libsndfile words a full disk, since the display derives its short text from this.
    return full_ ? "System error : No space left on device." : file_.error();
  }
  int64_t written = 0;

 private:
  SoundFileSink file_;
  const int64_t room_;
  bool full_ = false;
};

TEST_F(RecordControlTest, ADiskThatFillsShowsOnTheNextTickAndThePressFinishesTheFile) {
  // Borrowed: the recording owns the sink, and this pointer is good only until the recording ends.
  FullDisk* disk = nullptr;
  RecordControl control(window_, engine_, log_, ticker_,
                        [&](const std::string& path, const SoundFileFormat& format, std::string&) {
                          // Room for 1.5 seconds: the first second fits, and the limit falls
                          // within the next one.
                          auto sink = std::make_unique<FullDisk>(path, format, 3 * kSampleRate / 2);
                          disk = sink.get();
                          return sink;
                        });
  // The deck plays before the recording starts, so the first recorded frame is already music.
  engine_.play(0, SampleFrames(0), kDiscEnd, kDiscEnd);
  const QString path = dir_.filePath("full.wav");
  ASSERT_TRUE(control.startRecording(path));
  clock_.advance(1000);
  EXPECT_TRUE(control.display()->text().startsWith("00:01  ")) << qPrintable(control.display()->text());

  clock_.advance(1000);
  // Writing does not keep step with the simulated clock, so the test waits for the real failure
  // first. Otherwise the next tick could look too early and still find all well.
  control.liveRecording().waitUntilWritingFails();
  clock_.advance(500);  // the display's next look
  EXPECT_EQ(control.display()->text(), "disk full — not recording");
  EXPECT_TRUE(control.display()->styleSheet().contains("#c00000")) << "in red";
  EXPECT_TRUE(control.display()->toolTip().contains("No space left on device"));
  EXPECT_TRUE(control.recording());
  EXPECT_TRUE(control.button()->isChecked()) << "pressed until the DJ presses it";
  clock_.advance(1000);
  EXPECT_EQ(control.display()->text(), "disk full — not recording") << "not counting on as if all were well";

  const int64_t reached = disk->written;  // the sink goes when the recording ends
  control.button()->click();
  EXPECT_FALSE(control.recording());
  EXPECT_FALSE(control.button()->isChecked());
  EXPECT_TRUE(control.display()->text().isEmpty());
  EXPECT_FALSE(control.display()->styleSheet().contains("#c00000"));
  // The file: everything that reached the disk, readable, in the order it was played.
  SF_INFO info{};
  // libsndfile wants the format field zero when it opens a file for reading, hence the cleared
  // `info`.
  SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  std::vector<int16_t> kept(2 * static_cast<size_t>(info.frames));
  EXPECT_EQ(sf_readf_short(file, kept.data(), info.frames), info.frames);
  sf_close(file);
  EXPECT_EQ(info.frames, reached);
  // `decodeFrame` turns a left and right sample back into the frame's number on the fake disc, and
  // a negative result means the pair is no such frame. Numbers rising by one from the first prove
  // that no frame was lost, repeated or swapped.
  ASSERT_GE(decodeFrame(kept[0], kept[1]), 0) << "music, not silence";
  for (int64_t i = 1; i < info.frames; ++i)
    ASSERT_EQ(decodeFrame(kept[2 * i], kept[2 * i + 1]), decodeFrame(kept[0], kept[1]) + i) << "frame " << i;
  // Over a second must have arrived, so the file also holds audio from after the first look at the
  // display.
  EXPECT_GT(reached, int64_t{kSampleRate});
}

TEST(RecordControlText, ADiskFaultIsToldShortly) {
  const struct {
    const char* error;
    const char* text;
  } cases[] = {
      {"System error : No space left on device.", "disk full — not recording"},
      {"Disk full", "disk full — not recording"},
      {"System error : Input/output error.", "write failed — not recording"},
      {"", "write failed — not recording"},
  };
  // The expected texts hold a dash outside ASCII, so they are decoded as UTF-8 explicitly.
  for (const auto& c : cases)
    EXPECT_EQ(RecordControl::failureText(c.error), QString::fromUtf8(c.text)) << c.error;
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
  // Seconds are cut, not rounded (61.9 gives 01:01), minutes run on past the hour (3600 gives
  // 60:00), and a megabyte is 1024 * 1024 bytes, so 3 MB and 512 KB show as 3.5 MB.
  for (const auto& c : cases) EXPECT_EQ(RecordControl::displayText(c.seconds, c.bytes, c.dropouts), c.text);
}

}  // namespace
}  // namespace korbix::test
