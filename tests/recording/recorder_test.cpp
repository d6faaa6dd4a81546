// Recording what the master plays, on the simulated clock: the file holds what was heard, a disk
// that stalls costs the recording (counted), never the music, and a file cut off while recording
// reads up to what had reached the disk, in every type a recording is made in.

#include "recording/recorder.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "external_tool.h"
#include "outputs/offline_output.h"
#include "outputs/sound_file_format.h"
#include "runtime/sim_clock.h"
#include "test_discs.h"

namespace korbix {
namespace {

using test::decodeFrame;
using test::FakeDisc;
using test::readSoundFile;
using test::runTool;
using test::TocBuilder;

constexpr SampleFrames kDiscEnd{120 * int64_t{kSampleRate}};

int64_t discFrameAt(const std::vector<int16_t>& samples, size_t frame) {
  return decodeFrame(samples[2 * frame], samples[2 * frame + 1]);
}

/// A sink in front of another whose writes wait while the gate is shut: a disk that has stalled.
class GatedSink : public RecordingSink {
 public:
  explicit GatedSink(std::unique_ptr<RecordingSink> inner) : inner_(std::move(inner)) {}
  void shut() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  bool write(const float* samples, int64_t frames) override {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
    written += frames;
    return inner_->write(samples, frames);
  }
  bool checkpoint() override {
    if (!inner_->checkpoint()) return false;
    if (onCheckpoint) onCheckpoint();
    return true;
  }
  /// Frames written so far; read on the writer's thread (in onCheckpoint) or after the recording.
  int64_t written = 0;
  bool close() override { return inner_->close(); }
  std::string error() const override { return inner_->error(); }
  std::function<void()> onCheckpoint;

 private:
  std::unique_ptr<RecordingSink> inner_;
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
};

/// A disk with room for `room` frames: the write that would go past it fails, as a full disk does.
class FullDiskSink : public RecordingSink {
 public:
  FullDiskSink(std::unique_ptr<RecordingSink> inner, int64_t room) : inner_(std::move(inner)), room_(room) {}
  bool write(const float* samples, int64_t frames) override {
    if (written + frames > room_) {
      full_ = true;
      return false;
    }
    written += frames;
    return inner_->write(samples, frames);
  }
  bool checkpoint() override { return inner_->checkpoint(); }
  bool close() override { return inner_->close(); }
  std::string error() const override {
    return full_ ? "System error : No space left on device." : inner_->error();
  }
  /// Frames that reached the file; read after the writer has given up.
  int64_t written = 0;

 private:
  std::unique_ptr<RecordingSink> inner_;
  const int64_t room_;
  bool full_ = false;
};

class RecorderTest : public ::testing::Test {
 protected:
  RecorderTest() {
    dir_ = std::filesystem::temp_directory_path() / ("korbix-recorder-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    engine_.setSource(0, &disc_);
    engine_.play(0, SampleFrames(0), kDiscEnd, kDiscEnd);
    clock_.addStepListener([this](int64_t now) { output_.renderUntil(now); });
  }
  ~RecorderTest() override { std::filesystem::remove_all(dir_); }

  std::unique_ptr<GatedSink> gatedFile(const std::string& name) {
    std::string error;
    const std::optional<SoundFileKind> kind = soundFileKindFor(name, kUnknownLength, error);
    EXPECT_TRUE(kind) << error;
    auto file = std::make_unique<SoundFileSink>(path(name), kind->format);
    EXPECT_TRUE(file->ok()) << file->error();
    return std::make_unique<GatedSink>(std::move(file));
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The engine frame of what the master played at rendered frame `i`.
  int64_t heardAt(size_t frame) const { return decodeFrame(heard_[2 * frame], heard_[2 * frame + 1]); }

  std::filesystem::path dir_;
  FakeDisc disc_{TocBuilder::seconds({110})};
  AudioEngine engine_{DiscReader::Mode::synchronous};
  std::vector<float> heard_;
  OfflineOutput output_{engine_,
                        [this](const float* s, int n) { heard_.insert(heard_.end(), s, s + 2 * n); }};
  SimClock clock_;
};

TEST_F(RecorderTest, TheFileHoldsExactlyWhatTheMasterPlayedWhileRecording) {
  for (const char* name : {"live.flac", "live.wav"}) {
    SCOPED_TRACE(name);
    heard_.clear();
    clock_.advance(500);  // played before the recording: not in it
    Recorder recorder(engine_);
    ASSERT_TRUE(recorder.start(gatedFile(name)));
    const size_t from = heard_.size() / 2;
    clock_.advance(2500);
    ASSERT_TRUE(recorder.stop()) << recorder.error();
    const size_t to = heard_.size() / 2;

    const std::vector<int16_t> file = readSoundFile(path(name));
    ASSERT_EQ(file.size() / 2, to - from);
    EXPECT_EQ(recorder.framesWritten(), static_cast<int64_t>(to - from));
    EXPECT_EQ(recorder.originFrame().count(),
              engine_.renderedFrames().count() - static_cast<int64_t>(to - from));
    for (size_t i = 0; i < to - from; ++i) {
      ASSERT_EQ(discFrameAt(file, i), heardAt(from + i)) << "frame " << i;
    }
    EXPECT_EQ(recorder.dropouts(), 0u);
  }
}

TEST_F(RecorderTest, ADiskThatStallsCostsTheRecordingNeverTheMusic) {
  // A tap of a quarter of a second, and a disk that stops for three seconds.
  Recorder recorder(engine_, kSampleRate / 4);
  auto sink = gatedFile("stall.wav");
  GatedSink& disk = *sink;
  disk.shut();
  ASSERT_TRUE(recorder.start(std::move(sink)));
  clock_.advance(3000);
  disk.open();
  clock_.advance(1000);
  ASSERT_TRUE(recorder.stop()) << recorder.error();

  // The music: every frame from the disc in order, as if nothing were recording.
  const size_t played = heard_.size() / 2;
  ASSERT_EQ(played, static_cast<size_t>(4 * kSampleRate));
  for (size_t i = 0; i < played; ++i) ASSERT_EQ(heardAt(i), static_cast<int64_t>(i)) << "frame " << i;

  // The recording: left-out passes counted, their time kept as silence, everything else as heard.
  EXPECT_GT(recorder.dropouts(), 0u);
  const std::vector<int16_t> file = readSoundFile(path("stall.wav"));
  ASSERT_EQ(file.size() / 2, played);
  uint64_t silent = 0;
  for (size_t i = 0; i < played; ++i) {
    const int64_t got = discFrameAt(file, i);
    if (got < 0) {
      ++silent;
    } else {
      ASSERT_EQ(got, static_cast<int64_t>(i)) << "frame " << i;
    }
  }
  EXPECT_EQ(silent, recorder.droppedFrames());
  // What the tap could hold is kept; the rest of the stall is lost.
  EXPECT_GE(silent, static_cast<uint64_t>(3 * kSampleRate - kSampleRate / 4 - 4096));
}

TEST_F(RecorderTest, AFileCutOffWhileRecordingReadsUpToWhatHadReachedTheDisk) {
  struct Case {
    const char* name;
    int64_t mayLackFrames;  // what the encoder may still hold when the program dies
    bool lengthInHeader;    // else the header leaves it unknown and a reader reads to the end
    bool lossless;
  };
  const Case cases[] = {
      {"cut.wav", 0, true, true},
      // FLAC keeps the block it is filling in memory until the block is full.
      {"cut.flac", 2 * 4608, false, true},
      // Ogg seals its page under way once it holds half a second; the encoder looks a little ahead.
      {"cut.ogg", kSampleRate / 2 + 4096, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard_.clear();
    Recorder recorder(engine_);
    auto sink = gatedFile(c.name);
    GatedSink& disk = *sink;
    // A copy of the file as it lies on the disk each time the writer has caught up: what a kill
    // then leaves (nothing is held back in the program but what the encoder holds).
    const std::string snapshot = path(std::string("snapshot-") + c.name);
    std::mutex mutex;
    std::condition_variable caughtUp;
    int64_t writtenAtSnapshot = 0;
    disk.onCheckpoint = [&] {
      std::filesystem::copy_file(path(c.name), snapshot, std::filesystem::copy_options::overwrite_existing);
      std::lock_guard lock(mutex);
      writtenAtSnapshot = disk.written;
      caughtUp.notify_all();
    };
    ASSERT_TRUE(recorder.start(std::move(sink)));
    // Cut at moments that are no whole number of seconds into the recording.
    for (int step = 1; step <= 5; ++step) {
      clock_.advance(700);
      std::unique_lock lock(mutex);
      const int64_t played = static_cast<int64_t>(heard_.size() / 2);
      ASSERT_TRUE(
          caughtUp.wait_for(lock, std::chrono::seconds(10), [&] { return writtenAtSnapshot == played; }))
          << "the writer caught up with " << writtenAtSnapshot << " of " << played << " frames";

      SF_INFO info{};
      SNDFILE* file = sf_open(snapshot.c_str(), SFM_READ, &info);
      ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
      sf_close(file);
      const std::vector<int16_t> cut = readSoundFile(snapshot);
      const auto frames = static_cast<int64_t>(cut.size() / 2);
      EXPECT_EQ(info.frames, c.lengthInHeader ? frames : SF_COUNT_MAX)
          << "the header says what the file holds";
      EXPECT_LE(frames, played);
      EXPECT_GE(frames, played - c.mayLackFrames);
      if (c.lossless) {
        for (int64_t i = 0; i < frames; ++i)
          ASSERT_EQ(discFrameAt(cut, static_cast<size_t>(i)), heardAt(static_cast<size_t>(i))) << i;
      }
    }
    ASSERT_TRUE(recorder.stop());
  }
}

TEST_F(RecorderTest, AnOggRecordingReadsBackWholeAsOneStream) {
  Recorder recorder(engine_);
  ASSERT_TRUE(recorder.start(gatedFile("live.ogg")));
  clock_.advance(3500);
  ASSERT_TRUE(recorder.stop()) << recorder.error();

  EXPECT_EQ(readSoundFile(path("live.ogg")).size(), heard_.size());
  const test::ToolRun info = runTool("ogginfo", {"live.ogg"}, dir_.string());
  if (!info.found) GTEST_SKIP() << "ogginfo is not installed (vorbis-tools)";
  EXPECT_EQ(info.exitCode, 0) << info.out << info.err;
  const std::string said = info.out + info.err;
  EXPECT_EQ(said.find("WARNING"), std::string::npos) << said;
  EXPECT_EQ(said.find("ERROR"), std::string::npos) << said;
  size_t streams = 0;
  for (size_t at = said.find("New logical stream"); at != std::string::npos;
       at = said.find("New logical stream", at + 1))
    ++streams;
  EXPECT_EQ(streams, 1u) << said;
}

TEST_F(RecorderTest, ADiskThatFillsIsToldAtOnceAndTheFileKeepsWhatReachedIt) {
  for (const char* name : {"full.wav", "full.flac"}) {
    SCOPED_TRACE(name);
    heard_.clear();
    Recorder recorder(engine_);
    std::string error;
    auto file =
        std::make_unique<SoundFileSink>(path(name), soundFileKindFor(name, kUnknownLength, error)->format);
    ASSERT_TRUE(file->ok()) << file->error();
    auto sink = std::make_unique<FullDiskSink>(std::move(file), 3 * kSampleRate / 2);
    FullDiskSink& disk = *sink;
    ASSERT_TRUE(recorder.start(std::move(sink)));
    clock_.advance(1000);  // less than the disk holds: no fault can have been seen yet
    EXPECT_FALSE(recorder.writingFailed());
    EXPECT_EQ(recorder.writeFailure(), "");

    clock_.advance(1000);
    recorder.waitUntilWritingFails();
    EXPECT_TRUE(recorder.recording()) << "the recording runs until it is stopped";
    EXPECT_EQ(recorder.writeFailure(), "System error : No space left on device.");
    const int64_t reached = disk.written;  // the sink goes with stop()
    EXPECT_EQ(recorder.framesWritten(), reached);
    clock_.advance(1000);  // the music plays on
    EXPECT_EQ(heard_.size() / 2, static_cast<size_t>(3 * kSampleRate));

    EXPECT_FALSE(recorder.stop());
    EXPECT_EQ(recorder.error(), "System error : No space left on device.");
    const std::vector<int16_t> kept = readSoundFile(path(name));
    ASSERT_EQ(static_cast<int64_t>(kept.size() / 2), reached);
    EXPECT_GT(reached, kSampleRate);
    for (size_t i = 0; i < kept.size() / 2; ++i) ASSERT_EQ(discFrameAt(kept, i), heardAt(i)) << "frame " << i;
  }
}

TEST(RecorderFileKinds, AreChosenByExtension) {
  struct Case {
    const char* path;
    int64_t frames;
    int format;  // 0: refused
  };
  const int64_t hours7 = int64_t{7} * 3600 * kSampleRate;
  const Case cases[] = {
      {"a.flac", 1000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"A.FLAC", 1000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"a.wav", 1000, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"a.wav", hours7, SF_FORMAT_RF64 | SF_FORMAT_PCM_16},
      {"a.wav", kUnknownLength, SF_FORMAT_RF64 | SF_FORMAT_PCM_16},
      {"a.ogg", 1000, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
      {"a.opus", 1000, 0},
      {"a.mp3", 1000, 0},
      {"noextension", 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    const std::optional<SoundFileKind> kind = soundFileKindFor(c.path, c.frames, error);
    if (c.format == 0) {
      EXPECT_FALSE(kind);
      EXPECT_NE(error.find(c.path), std::string::npos) << error;
    } else {
      ASSERT_TRUE(kind) << error;
      EXPECT_EQ(kind->format.sndfileFormat, c.format);
    }
  }
}

}  // namespace
}  // namespace korbix
