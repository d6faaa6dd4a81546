#include "drives/software_drive.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "cdtime/positions.h"
#include "discs/disc_image.h"
#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "outputs/offline_output.h"
#include "outputs/wav_file_output.h"
#include "support/cd_time_helpers.h"
#include "support/sim_platform.h"
#include "test_discs.h"

namespace korbix {
namespace {

using test::FakeDisc;
using test::SimClock;
using test::tmsf;
using test::TocBuilder;

// The test disc: track 1 at LBA 0 (10 s), track 2 at 750 (5 s), track 3 at 1125 (7 s), end 1650.
const std::vector<int> kTracks = {10, 5, 7};
constexpr int64_t kTrack2 = 750;
constexpr int64_t kTrack3 = 1125;
constexpr int64_t kSector = kSamplesPerSector;

/// A virtual drive on a synchronous engine, rendered by the simulated clock; every rendered frame
/// is kept, so a test can say which disc frame was heard when.
class SoftwareDriveTest : public ::testing::Test {
 protected:
  // Sound is rendered only when the clock steps, so a test hears nothing until it calls advance().
  // The drive is opened here because an unopened one refuses requests.
  SoftwareDriveTest() {
    listener_ = clock_.addStepListener([this](int64_t now) { output_.renderUntil(now); });
    drive_.open();
  }
  // The listener captures this and renders through output_, so it is taken off before the members
  // are destroyed.
  ~SoftwareDriveTest() override { clock_.removeStepListener(listener_); }

  FakeDisc* insert(const std::vector<int>& tracks = kTracks) {
    auto disc = std::make_unique<FakeDisc>(TocBuilder::seconds(tracks));
    FakeDisc* raw = disc.get();
    drive_.insertDisc(std::move(disc));
    return raw;
  }

  // heard_ holds interleaved stereo, two floats to a frame.
  int64_t rendered() const { return static_cast<int64_t>(heard_.size() / 2); }
  /// The disc frame heard as rendered frame `i`, -1 for silence.
  int64_t heardAt(int64_t i) const { return test::decodeFrame(heard_[2 * i], heard_[2 * i + 1]); }
  /// True if rendered frames [from, to) are disc frames first, first + 1, ...
  bool heardRun(int64_t from, int64_t to, int64_t first) const {
    // An empty range counts as a match, so callers must have rendered something past `from` for
    // the result to mean anything.
    for (int64_t i = from; i < to; ++i) {
      if (heardAt(i) != first + (i - from)) return false;
    }
    return true;
  }
  bool silentFrom(int64_t from) const {
    // True as well when nothing was rendered from `from` on; advance the clock first.
    for (int64_t i = from; i < rendered(); ++i) {
      if (heardAt(i) != -1) return false;
    }
    return true;
  }

  SimClock clock_;
  AudioEngine engine_{DiscReader::Mode::synchronous};
  std::vector<float> heard_;
  // The callback gets n frames, hence 2 * n floats. It appends to heard_, which is therefore
  // declared before it.
  OfflineOutput output_{engine_,
                        [this](const float* s, int n) { heard_.insert(heard_.end(), s, s + 2 * n); }};
  SoftwareDrive drive_{engine_, 0, "virtual drive 1", clock_};
  int listener_ = 0;
};

TEST_F(SoftwareDriveTest, PositionIsTheSectorBeingHeard) {
  insert();
  ASSERT_TRUE(drive_.play(tmsf(2, 0, 0, 0), 0));
  EXPECT_EQ(drive_.mode(), kModePlay);
  EXPECT_EQ(drive_.position(), tmsf(2, 0, 0, 0));

  clock_.advance(1000);  // 44100 frames: exactly 75 sectors
  EXPECT_EQ(drive_.position(), tmsf(2, 0, 1, 0));
  // Nothing was rendered before the play, so rendered frame 0 must be the first frame of track 2,
  // disc frame 750 * 588 = 441000.
  EXPECT_TRUE(heardRun(0, rendered(), kTrack2 * kSector));

  // Sector 76 of the passage begins at frame 76 * 588 = 44688, which lies between the next two
  // steps.
  clock_.advance(13);  // 44673 frames: sector 75 still sounds
  EXPECT_EQ(drive_.position(), tmsf(2, 0, 1, 0));
  clock_.advance(1);  // 44717 frames: into sector 76
  EXPECT_EQ(drive_.position(), tmsf(2, 0, 1, 1));
  EXPECT_EQ(drive_.currentTrack(), 2u);
}

TEST_F(SoftwareDriveTest, StopsExactlyAtTo) {
  insert();
  // Sectors 150 to 225 of the disc, exactly one second. The clock then runs half a second longer,
  // so that sound past `to` would show up.
  ASSERT_TRUE(drive_.play(tmsf(1, 0, 2, 0), tmsf(1, 0, 3, 0)));
  clock_.advance(1500);
  EXPECT_EQ(drive_.mode(), kModeStop);
  // The position after the stop is `to` itself, not the last sector that sounded.
  EXPECT_EQ(drive_.position(), tmsf(1, 0, 3, 0));
  // One second heard, from 0:02 up to the last sample before 0:03, then silence.
  EXPECT_TRUE(heardRun(0, kSampleRate, 150 * kSector));
  EXPECT_TRUE(silentFrom(kSampleRate));
}

TEST_F(SoftwareDriveTest, PlaysOnIntoTheNextTrackWithoutTo) {
  insert();
  ASSERT_TRUE(drive_.play(tmsf(1, 0, 9, 0), 0));
  clock_.advance(1500);  // 66150 frames: 112.5 sectors from sector 675
  EXPECT_EQ(drive_.mode(), kModePlay);
  // 675 + 112.5 = 787.5, so sector 787 is sounding: 37 sectors into track 2, which starts at 750.
  EXPECT_EQ(drive_.position(), tmsf(2, 0, 0, 37));
  EXPECT_EQ(drive_.currentTrack(), 2u);
  // Lengths are packed with the seconds in the second byte, so 5 s is 5 << 8. Track 0 asks for the
  // track being played.
  EXPECT_EQ(drive_.trackLength(0), 5u << 8);  // the current track's length
  EXPECT_TRUE(heardRun(0, rendered(), 675 * kSector));
}

TEST_F(SoftwareDriveTest, StopsAtTheEndOfTheDisc) {
  insert();
  // Sector 1125 + 450 = 1575, one second before the disc ends at 1650.
  ASSERT_TRUE(drive_.play(tmsf(3, 0, 6, 0), 0));
  clock_.advance(2000);
  EXPECT_EQ(drive_.mode(), kModeStop);
  // No track follows, so the end of the disc is told as the end of track 3, 0:07.
  EXPECT_EQ(drive_.position(), tmsf(3, 0, 7, 0));
  EXPECT_TRUE(heardRun(0, kSampleRate, (kTrack3 + 450) * kSector));
  EXPECT_TRUE(silentFrom(kSampleRate));
}

TEST_F(SoftwareDriveTest, PauseHoldsThePositionAndPlayResumesWithTheNextSample) {
  insert();
  ASSERT_TRUE(drive_.play(tmsf(1, 0, 0, 0), 0));
  clock_.advance(500);
  ASSERT_TRUE(drive_.pause());
  // A paused drive reports the same mode as a stopped one; only the held position and the resume
  // below set it apart.
  EXPECT_EQ(drive_.mode(), kModeStop);
  const auto paused = drive_.position();
  const int64_t heardBeforePause = rendered();

  clock_.advance(1000);
  EXPECT_EQ(drive_.position(), paused);
  EXPECT_TRUE(silentFrom(heardBeforePause));

  // Zero for both ends resumes from the held position instead of naming a new one.
  ASSERT_TRUE(drive_.play(0, 0));
  EXPECT_EQ(drive_.mode(), kModePlay);
  const int64_t resumedAt = rendered();
  clock_.advance(100);
  // The pause adds rendered frames but uses up no disc frames. With 22050 frames heard before it,
  // the last is disc frame 22049, and the first one after resuming must be 22050, with nothing
  // skipped or repeated.
  EXPECT_TRUE(heardRun(resumedAt, rendered(), heardAt(heardBeforePause - 1) + 1));
}

TEST_F(SoftwareDriveTest, AResumeAfterAPauseGoesOnToTheEndOfThePlayItInterrupted) {
  insert();
  struct Case {
    const char* what;
    uint32_t from, to;
    int64_t pauseAfterMs;
    uint32_t standsAt;    // once it has played on
    int64_t resumesWith;  // the disc frame heard first after the resume; -1: the one after the last heard
  };
  const std::vector<Case> cases = {
      // An entry of a set, paused in its middle: on to its end mark, no further.
      {"inside a play with an end", tmsf(1, 0, 2, 0), tmsf(1, 0, 4, 0), 500, tmsf(1, 0, 4, 0), -1},
      // Played up to its end already: a resume plays on to the end of the disc, as it always did.
      {"after the play's end", tmsf(3, 0, 5, 0), tmsf(3, 0, 6, 0), 1500, tmsf(3, 0, 7, 0),
       (kTrack3 + 450) * kSector},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(drive_.play(c.from, c.to));
    clock_.advance(c.pauseAfterMs);
    ASSERT_TRUE(drive_.pause());
    const int64_t pausedAt = rendered();
    clock_.advance(300);
    const int64_t resumedAt = rendered();
    ASSERT_TRUE(drive_.resume());
    clock_.advance(3000);
    EXPECT_EQ(drive_.mode(), kModeStop);
    EXPECT_EQ(drive_.position(), c.standsAt);
    const int64_t first = c.resumesWith >= 0 ? c.resumesWith : heardAt(pausedAt - 1) + 1;
    EXPECT_TRUE(heardRun(resumedAt, resumedAt + kSampleRate / 10, first));
  }
}

TEST_F(SoftwareDriveTest, APlayToTheEndOfATrackLeavesTheDriveAtThatEndNotAtTheNextTracksStart) {
  insert();
  ASSERT_TRUE(drive_.play(tmsf(1, 0, 9, 0), tmsf(2, 0, 0, 0)));
  clock_.advance(1500);
  EXPECT_EQ(drive_.mode(), kModeStop);
  EXPECT_EQ(drive_.position(), tmsf(1, 0, 10, 0));
  EXPECT_EQ(drive_.currentTrack(), 1u);
  EXPECT_TRUE(heardRun(0, kSampleRate, 675 * kSector)) << "every frame of the track's last second";
  // A seek to the next track's start stands there, as before.
  ASSERT_TRUE(drive_.seek(tmsf(2, 0, 0, 0)));
  EXPECT_EQ(drive_.position(), tmsf(2, 0, 0, 0));
}

TEST_F(SoftwareDriveTest, APlayElsewhereWhilePlayingJumpsThereAtOnce) {
  insert();
  ASSERT_TRUE(drive_.play(tmsf(1, 0, 0, 0), 0));
  clock_.advance(300);
  ASSERT_TRUE(drive_.play(tmsf(3, 0, 2, 0), 0));
  // The new position is reported before the clock moves again.
  EXPECT_EQ(drive_.position(), tmsf(3, 0, 2, 0));
  const int64_t jumpedAt = rendered();
  clock_.advance(300);
  EXPECT_TRUE(heardRun(0, jumpedAt, 0));
  // The run starts right at the jump, so audio still buffered from the old place would break it.
  EXPECT_TRUE(heardRun(jumpedAt, rendered(), (kTrack3 + 150) * kSector));
}

TEST_F(SoftwareDriveTest, SeekBuffersSoThatPlayStartsWithTheSoughtSample) {
  FakeDisc* disc = insert();
  ASSERT_TRUE(drive_.seek(tmsf(2, 0, 1, 10)));
  EXPECT_EQ(drive_.mode(), kModeStop);
  EXPECT_EQ(drive_.position(), tmsf(2, 0, 1, 10));
  clock_.advance(50);
  EXPECT_EQ(drive_.position(), tmsf(2, 0, 1, 10));
  const int readsAfterSeek = disc->reads();
  ASSERT_GT(readsAfterSeek, 0);

  ASSERT_TRUE(drive_.play(tmsf(2, 0, 1, 10), tmsf(2, 0, 3, 0)));
  const int64_t start = rendered();
  clock_.advance(1);
  EXPECT_EQ(heardAt(start), (kTrack2 + 85) * kSector);
  clock_.advance(500);
  EXPECT_TRUE(heardRun(start, rendered(), (kTrack2 + 85) * kSector));
  EXPECT_EQ(disc->reads(), readsAfterSeek) << "the seek should have buffered what the play needed";
}

TEST_F(SoftwareDriveTest, TrayAndMedia) {
  EXPECT_EQ(drive_.mediaPresent(), false);
  EXPECT_EQ(drive_.mode(), kModeNotReady);
  EXPECT_EQ(drive_.position(), std::nullopt);
  EXPECT_EQ(drive_.numberOfTracks(), std::nullopt);
  EXPECT_EQ(drive_.mediaIdentity(), std::nullopt);
  EXPECT_FALSE(drive_.play(tmsf(1, 0, 0, 0), 0));

  FakeDisc* disc = insert();
  EXPECT_EQ(drive_.mediaPresent(), true);
  EXPECT_EQ(drive_.mode(), kModeStop);
  EXPECT_EQ(drive_.mediaIdentity(), std::to_string(discIdentityNumber(disc->toc())));
  EXPECT_EQ(drive_.numberOfTracks(), 3);
  EXPECT_EQ(drive_.trackLength(2), 5u << 8);
  EXPECT_EQ(drive_.trackLength(4), std::nullopt);
  EXPECT_EQ(drive_.position(), tmsf(1, 0, 0, 0));

  ASSERT_TRUE(drive_.play(tmsf(2, 0, 0, 0), 0));
  clock_.advance(100);
  ASSERT_TRUE(drive_.setDoor(false));  // opening stops the disc and takes it out
  EXPECT_EQ(drive_.mediaPresent(), false);
  EXPECT_EQ(drive_.mode(), kModeNotReady);
  EXPECT_EQ(drive_.position(), std::nullopt);
  const int64_t openedAt = rendered();
  clock_.advance(100);
  EXPECT_TRUE(silentFrom(openedAt));

  ASSERT_TRUE(drive_.setDoor(true));  // the same disc, back at its start
  EXPECT_EQ(drive_.mediaPresent(), true);
  EXPECT_EQ(drive_.mode(), kModeStop);
  EXPECT_EQ(drive_.position(), tmsf(1, 0, 0, 0));

  auto out = drive_.ejectDisc();
  EXPECT_EQ(out.get(), disc);
  EXPECT_TRUE(drive_.doorClosed());
  EXPECT_EQ(drive_.mediaPresent(), false);
  EXPECT_EQ(drive_.mode(), kModeNotReady);
}

TEST_F(SoftwareDriveTest, ADiscSwappedUnderAClosedTrayReadsAsEmptyWhileItSpinsUp) {
  insert();
  ASSERT_TRUE(drive_.play(tmsf(1, 0, 0, 0), 0));
  const int64_t swappedAt = clock_.nowMs();
  FakeDisc* second = insert({4, 4});
  EXPECT_EQ(drive_.mediaPresent(), false);
  EXPECT_EQ(drive_.mode(), kModeNotReady);
  // It says when, so that a clock that leaps does not leap past it.
  EXPECT_EQ(drive_.discReadyAtMs(), swappedAt + SoftwareDrive::kDiscChangeMs);
  clock_.advance(SoftwareDrive::kDiscChangeMs - 1);
  EXPECT_EQ(drive_.mediaPresent(), false);
  clock_.advance(1);
  EXPECT_EQ(drive_.mediaPresent(), true);
  EXPECT_EQ(drive_.discReadyAtMs(), std::nullopt);
  EXPECT_EQ(drive_.mode(), kModeStop);
  EXPECT_EQ(drive_.numberOfTracks(), 2);
  EXPECT_EQ(drive_.mediaIdentity(), std::to_string(discIdentityNumber(second->toc())));
}

TEST_F(SoftwareDriveTest, LoadingADiscIntoAnOpenTrayClosesIt) {
  ASSERT_TRUE(drive_.setDoor(false));
  insert();
  EXPECT_TRUE(drive_.doorClosed());
  EXPECT_EQ(drive_.mediaPresent(), true);
}

TEST_F(SoftwareDriveTest, RefusesPositionsThatAreNotOnTheDisc) {
  insert();
  struct Case {
    const char* what;
    uint32_t from;
    uint32_t to;
  };
  // The cases lie close to the limits where they can: track 3 at 0:07 and one sector is 1125 + 526
  // = 1651, one past the end at 1650. In "to before from", `from` is sector 825 and `to` is sector
  // 75.
  const Case cases[] = {
      {"no such track", tmsf(4, 0, 0, 0), 0},
      {"track 0", tmsf(0, 0, 1, 0), 0},
      {"seconds out of range", tmsf(1, 0, 60, 0), 0},
      {"frames out of range", tmsf(1, 0, 0, 75), 0},
      {"past the end of the disc", tmsf(3, 0, 7, 1), 0},
      {"to before from", tmsf(2, 0, 1, 0), tmsf(1, 0, 1, 0)},
      {"to off the disc", tmsf(1, 0, 0, 0), tmsf(9, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(drive_.play(c.from, c.to)) << c.what;
    // A refused play must leave the drive stopped, which also gives the next case the same
    // starting state.
    EXPECT_EQ(drive_.mode(), kModeStop) << c.what;
  }
  EXPECT_FALSE(drive_.seek(tmsf(3, 0, 7, 1)));
  EXPECT_EQ(drive_.position(), tmsf(1, 0, 0, 0));
}

TEST_F(SoftwareDriveTest, PlayFromTheEndOfATrackToItsEndPlaysNothing) {
  insert();
  // Both ends are sector 750 + 375 = 1125. The end of a track is a valid position and an empty
  // passage is accepted, so play() returns true yet the drive is stopped at once.
  ASSERT_TRUE(drive_.play(tmsf(2, 0, 5, 0), tmsf(2, 0, 5, 0)));
  EXPECT_EQ(drive_.mode(), kModeStop);
  clock_.advance(100);
  EXPECT_EQ(drive_.position(), tmsf(3, 0, 0, 0));  // the end of track 2 is where track 3 begins
  EXPECT_TRUE(silentFrom(0));
}

TEST(SoftwareDriveUnopened, FailsEveryRequest) {
  SimClock clock;
  AudioEngine engine(DiscReader::Mode::synchronous);
  SoftwareDrive drive(engine, 1, "virtual drive 2", clock);
  drive.insertDisc(std::make_unique<FakeDisc>(TocBuilder::seconds(kTracks)));
  EXPECT_EQ(drive.mode(), std::nullopt);
  EXPECT_EQ(drive.mediaPresent(), std::nullopt);
  EXPECT_EQ(drive.position(), std::nullopt);
  EXPECT_FALSE(drive.play(tmsf(1, 0, 0, 0), 0));
  EXPECT_FALSE(drive.setDoor(false));
  EXPECT_EQ(drive.name(), "virtual drive 2");
}

// With the threaded reader the seek must leave the audio in the engine's buffer before it returns:
// the first frames rendered after the play are the sought ones, without waiting for the reader.
TEST(SoftwareDriveThreaded, SeekReturnsWithTheAudioBuffered) {
  SimClock clock;
  AudioEngine engine(DiscReader::Mode::threaded);
  SoftwareDrive drive(engine, 0, "virtual drive 1", clock);
  drive.open();
  drive.insertDisc(std::make_unique<FakeDisc>(TocBuilder::seconds(kTracks)));
  ASSERT_TRUE(drive.seek(tmsf(2, 0, 1, 10)));
  ASSERT_TRUE(drive.play(tmsf(2, 0, 1, 10), 0));

  std::vector<float> out(2 * 4096);
  engine.render(out.data(), 4096);
  for (int64_t i = 0; i < 4096; ++i) {
    ASSERT_EQ(test::decodeFrame(out[2 * i], out[2 * i + 1]), (kTrack2 + 85) * kSector + i) << "frame " << i;
  }
  EXPECT_EQ(engine.underruns(), 0u);
  EXPECT_EQ(drive.position(), tmsf(2, 0, 1, 16));  // 4096 frames = 6.97 sectors on
}

// End to end on a real image: a folder of two WAV files opened as a disc, a passage of track 2
// played under the simulated clock into a WAV file, which then holds exactly those samples.
TEST(SoftwareDriveOnAnImage, RendersAPassageOfATrackSampleForSample) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("korbix-drive-image-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "disc");
  std::vector<std::vector<int16_t>> tracks(2);
  for (size_t t = 0; t < tracks.size(); ++t) {
    tracks[t].resize(2 * 3 * kSampleRate);  // 3 s each
    for (size_t i = 0; i < tracks[t].size(); ++i) {
      tracks[t][i] = static_cast<int16_t>((i * 7919 + t * 104729) % 60000 - 30000);
    }
    test::writeSoundFile((dir / "disc" / (std::to_string(t + 1) + ".wav")).string(), tracks[t]);
  }
  std::string error;
  auto disc = openDiscImage((dir / "disc").string(), error);
  ASSERT_TRUE(disc) << error;

  SimClock clock;
  AudioEngine engine(DiscReader::Mode::synchronous);
  SoftwareDrive drive(engine, 1, "virtual drive 2", clock);
  drive.open();
  drive.insertDisc(std::move(disc));
  ASSERT_EQ(drive.numberOfTracks(), 2);
  ASSERT_TRUE(drive.seek(tmsf(2, 0, 1, 0)));

  const auto wav = (dir / "out.wav").string();
  {
    WavFileOutput output(engine, wav);
    ASSERT_TRUE(output.start()) << output.error();
    const int listener = clock.addStepListener([&](int64_t now) { output.renderUntil(now); });
    ASSERT_TRUE(drive.play(tmsf(2, 0, 1, 0), tmsf(2, 0, 2, 0)));
    clock.advance(1200);
    EXPECT_EQ(drive.mode(), kModeStop);
    EXPECT_EQ(drive.position(), tmsf(2, 0, 2, 0));
    clock.removeStepListener(listener);
    ASSERT_TRUE(output.close()) << output.error();
  }

  std::ifstream file(wav, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 44u + 4u * static_cast<size_t>(samplesInMs(1200).count()));
  const auto* samples = reinterpret_cast<const int16_t*>(bytes.data() + 44);
  for (int64_t i = 0; i < 2 * kSampleRate; ++i) {  // one second of track 2 from 0:01
    ASSERT_EQ(samples[i], tracks[1][2 * kSampleRate + i]) << "sample " << i;
  }
  for (int64_t i = 2 * kSampleRate; i < 2 * samplesInMs(1200).count(); ++i)
    ASSERT_EQ(samples[i], 0) << "sample " << i;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korbix
