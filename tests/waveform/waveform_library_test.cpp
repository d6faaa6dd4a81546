#include "waveform/waveform_library.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "discs/disc_identity.h"
#include "discs/disc_image.h"
#include "scratch_folder_test.h"
#include "support/test_discs.h"
#include "test_discs.h"

namespace korbix {
namespace {

/// A disc read through another, counting the sectors read.
class CountedDisc final : public DiscSource {
 public:
  CountedDisc(std::unique_ptr<DiscSource> inner, std::atomic<int>& reads)
      : inner_(std::move(inner)), reads_(reads) {}
  const DiscToc& toc() const override { return inner_->toc(); }
  int readSectors(int32_t lba, int count, int16_t* out) override {
    // Counts the sectors asked for, not those delivered, so a total compares directly with track
    // lengths. The counter is atomic because the reading happens on the library's worker while the
    // test looks at it.
    reads_ += count;
    return inner_->readSectors(lba, count, out);
  }
  std::string describe() const override { return inner_->describe(); }

 private:
  std::unique_ptr<DiscSource> inner_;
  std::atomic<int>& reads_;
};

// The identity comes from the table of contents alone, so two discs with the same track layout get
// the same text whatever their sound.
std::string identityOf(const DiscSource& disc) {
  return discIdentityText(discIdentityNumber(disc.toc()));
}

class WaveformLibraryTest : public test::ScratchFolderTest {
 protected:
  WaveformLibraryTest() : ScratchFolderTest("korbix-wavelib-") {}

  /// Writes disc.wav and disc.cue: one track per entry of `seconds`, each a tone of its own level.
  std::string writeImage(const std::vector<int>& seconds, double amplitude) {
    std::vector<int16_t> samples;
    std::string cue = "FILE \"disc.wav\" WAVE\n";
    // Position in stereo sample pairs, while `samples` holds two values per pair. For {3, 4} the
    // second track starts at 3 * 44100 = 132300 pairs, which is sector 225 at 588 pairs each and
    // is written as 00:03:00. Whole seconds keep the division exact.
    int64_t at = 0;
    for (size_t t = 0; t < seconds.size(); ++t) {
      char entry[80];
      const int64_t sectors = at / kSamplesPerSector;
      std::snprintf(entry, sizeof entry, "TRACK %02d AUDIO\nINDEX 01 %02d:%02d:%02d\n", int(t) + 1,
                    int(sectors / kFramesPerMinute), int(sectors / kFramesPerSecond % 60),
                    int(sectors % kFramesPerSecond));
      cue += entry;
      for (int64_t f = 0; f < int64_t(seconds[t]) * kCdSampleRate; ++f) {
        // The level rises with the track number: amplitude 0.8 over two tracks gives 0.4 and then
        // 0.8, which is what the loudness and peak comparisons lean on.
        const int16_t v = test::sineAt(f, 440, amplitude * double(t + 1) / double(seconds.size()));
        samples.push_back(v);
        samples.push_back(v);
      }
      at += int64_t(seconds[t]) * kCdSampleRate;
    }
    test::writeSoundFile(path("disc.wav"), samples);
    writeText("disc.cue", cue);
    // Read back from the finished image, so the identity rests on the same table of contents the
    // library will see when it opens the cue file.
    return identityOf(*openDiscImage(path("disc.cue")));
  }

  DiscResolver imageResolver() {
    // The identity asked for is ignored: the resolver offers whatever disc.cue holds at the moment
    // of opening. That lets a test ask for an identity the image no longer has. The -1 marks a
    // disc that belongs to no drive.
    return [this](const std::string&) -> std::optional<DiscOrigin> {
      return DiscOrigin{[this]() -> std::unique_ptr<DiscSource> {
                          auto disc = openDiscImage(path("disc.cue"));
                          if (!disc) return nullptr;
                          return std::make_unique<CountedDisc>(std::move(disc), reads);
                        },
                        -1};
    };
  }

  static void settle(WaveformLibrary& library) {
    // The order matters: events posted while the worker was busy are delivered by processEvents,
    // so it has to come after the wait.
    library.waitIdle();
    QCoreApplication::processEvents();
  }

  std::atomic<int> reads{0};
};

TEST_F(WaveformLibraryTest, ImageIsAnalysedOnceAndKeptForTheNextRun) {
  const std::string id = writeImage({3, 4}, 0.8);
  {
    WaveformLibrary library(path("cache"), imageResolver());
    std::vector<int> heard;
    QObject::connect(&library, &WaveformLibrary::trackChanged, [&](const QString& disk, int track) {
      EXPECT_EQ(disk.toStdString(), id);
      heard.push_back(track);
    });
    library.want(id);
    settle(library);
    ASSERT_TRUE(library.find(id, 1));
    ASSERT_TRUE(library.find(id, 2));
    // One column stands for one second of sound, so the 3 second track has 3 columns.
    EXPECT_EQ(library.find(id, 1)->columns(), 3);
    EXPECT_EQ(library.find(id, 2)->columns(), 4);
    EXPECT_LT(library.find(id, 1)->loudness, library.find(id, 2)->loudness);
    // 7 seconds at 75 sectors each is 525: every sector was read exactly once.
    EXPECT_EQ(reads, 7 * kFramesPerSecond);
    EXPECT_NE(std::find(heard.begin(), heard.end(), 2), heard.end());
    // Asked again in the same run: nothing more is read.
    library.want(id);
    settle(library);
    EXPECT_EQ(reads, 7 * kFramesPerSecond);
  }
  // A new library has nothing in memory, so with the read count unchanged its waveforms can only
  // come from the cache folder.
  WaveformLibrary again(path("cache"), imageResolver());
  again.want(id);
  settle(again);
  EXPECT_EQ(reads, 7 * kFramesPerSecond);
  ASSERT_TRUE(again.find(id, 2));
  EXPECT_EQ(again.find(id, 2)->columns(), 4);
}

TEST_F(WaveformLibraryTest, ChangedDiscUnderTheSameNameIsAnalysedAgain) {
  const std::string first = writeImage({3, 4}, 0.8);
  // Shared ownership keeps this waveform alive after the library that made it is gone.
  std::shared_ptr<const TrackWaveform> old;
  {
    WaveformLibrary library(path("cache"), imageResolver());
    library.want(first);
    settle(library);
    old = library.find(first, 1);
    ASSERT_TRUE(old);
  }
  // The first track grows from 3 to 5 seconds because a change of level alone would leave the
  // identity as it was.
  const std::string second = writeImage({5, 4}, 0.3);
  ASSERT_NE(second, first);
  reads = 0;
  WaveformLibrary library(path("cache"), imageResolver());
  library.want(second);
  settle(library);
  // All 5 + 4 seconds are read, so even the second track, again 4 seconds long, is not taken from
  // the earlier disc's cache.
  EXPECT_EQ(reads, 9 * kFramesPerSecond);
  ASSERT_TRUE(library.find(second, 1));
  EXPECT_EQ(library.find(second, 1)->columns(), 5);
  EXPECT_LT(library.find(second, 1)->peak[1], old->peak[1]);
  // The old identity names a disc that is no longer at that place: nothing is made up for it.
  library.want(first);
  settle(library);
  EXPECT_FALSE(library.find(first, 1));
}

TEST_F(WaveformLibraryTest, CacheFileCutShortIsAnalysedAgain) {
  const std::string id = writeImage({3, 4}, 0.8);
  std::shared_ptr<const TrackWaveform> original;
  {
    WaveformLibrary library(path("cache"), imageResolver());
    library.want(id);
    settle(library);
    original = library.find(id, 2);
    ASSERT_TRUE(original);
  }
  const WaveformCache cache(path("cache"));
  const auto disc = openDiscImage(path("disc.cue"));
  // The tracks are indexed from zero here, while find() takes track numbers: tracks[1] is track 2.
  const std::string file = cache.fileOf(disc->toc(), disc->toc().tracks[1]);
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);
  reads = 0;
  WaveformLibrary library(path("cache"), imageResolver());
  library.want(id);
  settle(library);
  // Only the damaged track is read again, and it comes out as before.
  EXPECT_EQ(reads, 4 * kFramesPerSecond);
  ASSERT_TRUE(library.find(id, 2));
  EXPECT_EQ(*library.find(id, 2), *original);
  // The new analysis has also replaced the shortened file, as it loads again.
  EXPECT_TRUE(cache.load(disc->toc(), disc->toc().tracks[1]));
}

TEST_F(WaveformLibraryTest, TrackWithUnreadSectorsIsShownButNotKept) {
  test::FakeDisc disc(test::TocBuilder::sectors({4 * kFramesPerSecond}),
                      test::monoSamples([](int64_t f) { return test::sineAt(f, 440, 0.5); }));
  // A scratch in the second second, as one read of the analysis finds it.
  disc.setUnreadable(kFramesPerSecond + 10, 1);
  const std::string id = identityOf(disc);
  WaveformLibrary library(path("cache"), [&](const std::string&) {
    return DiscOrigin{[&] { return std::unique_ptr<DiscSource>(std::make_unique<test::FakeDisc>(disc)); }, 0};
  });
  library.want(id);
  settle(library);
  ASSERT_TRUE(library.find(id, 1));
  EXPECT_EQ(library.find(id, 1)->columns(), 4);
  EXPECT_FALSE(WaveformCache(path("cache")).load(disc.toc(), disc.toc().tracks[0]));
}

/// A disc whose reads can be held: the worker then waits inside a read, as it does on a drive that
/// stopped answering or a file on a medium that went away.
class HeldDisc final : public DiscSource {
 public:
  struct Hold {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = true;
    bool inRead = false;
    bool closed = false;  // the worker let go of the disc
  };
  HeldDisc(test::FakeDisc disc, std::shared_ptr<Hold> hold)
      : disc_(std::move(disc)), hold_(std::move(hold)) {}
  ~HeldDisc() override {
    std::lock_guard lock(hold_->mutex);
    hold_->closed = true;
    hold_->changed.notify_all();
  }
  const DiscToc& toc() const override { return disc_.toc(); }
  int readSectors(int32_t lba, int count, int16_t* out) override {
    std::unique_lock lock(hold_->mutex);
    hold_->inRead = true;
    hold_->changed.notify_all();
    hold_->changed.wait(lock, [this] { return !hold_->holding; });
    lock.unlock();
    return disc_.readSectors(lba, count, out);
  }
  std::string describe() const override { return "held disc"; }

 private:
  test::FakeDisc disc_;
  std::shared_ptr<Hold> hold_;
};

TEST(WaveformLibraryExit, NeverWaitsForAWorkerStuckInARead) {
  const test::FakeDisc disc(test::TocBuilder::sectors({4 * kFramesPerSecond}));
  auto hold = std::make_shared<HeldDisc::Hold>();
  auto library = std::make_unique<WaveformLibrary>("", [&](const std::string&) {
    return DiscOrigin{
        [&disc, hold] { return std::unique_ptr<DiscSource>(std::make_unique<HeldDisc>(disc, hold)); }, -1};
  });
  library->want(identityOf(disc));
  const auto aMinute = std::chrono::minutes(1);  // far beyond any wait but a stuck one
  std::unique_lock lock(hold->mutex);
  ASSERT_TRUE(hold->changed.wait_for(lock, aMinute, [&] { return hold->inRead; }));

  // The program ends: the library goes while its worker still waits in the read.
  bool gone = false;
  std::thread ending([&] {
    library.reset();
    std::lock_guard ended(hold->mutex);
    gone = true;
    hold->changed.notify_all();
  });
  const bool endedWhileStuck = hold->changed.wait_for(lock, aMinute, [&] { return gone; });
  // Let the read end, whatever happened, so that nothing is left waiting.
  hold->holding = false;
  hold->changed.notify_all();
  lock.unlock();
  ending.join();
  EXPECT_TRUE(endedWhileStuck) << "the exit waited for the worker";
  // The worker comes out of its read, finds its library gone, and lets go of the disc without
  // touching what is no longer there.
  lock.lock();
  EXPECT_TRUE(hold->changed.wait_for(lock, aMinute, [&] { return hold->closed; }));
}

/// A physical drive's disc, scripted: the test says when a transition starts on the drive.
class DriveGateTest : public test::ScratchFolderTest {
 protected:
  DriveGateTest() : ScratchFolderTest("korbix-wavegate-") {}

  void SetUp() override {
    ScratchFolderTest::SetUp();
    library = std::make_unique<WaveformLibrary>(path("cache"), [this](const std::string&) {
      // Each reader the worker opens reads the one disc the test keeps.
      return DiscOrigin{
          [this]() -> std::unique_ptr<DiscSource> { return std::make_unique<test::FakeDisc>(disc); }, 0};
    });
    disc.setBeforeRead([this] {
      if (transitionOn) ++readsDuringTransition;
    });
    id = identityOf(disc);
  }

  void transition(bool on) {
    // The flag changes before the library is told. When a transition ends, the worker may start
    // reading at once, and those reads must not be counted as falling within it.
    transitionOn = on;
    library->setDriveNeeded(0, on);
  }
  void settle() {
    // Also called while the drive is needed, so waitIdle() has to return even though a wanted disc
    // is still held back.
    library->waitIdle();
    QCoreApplication::processEvents();
  }

  test::FakeDisc disc{test::TocBuilder::sectors({8 * kFramesPerSecond}),
                      test::monoSamples([](int64_t f) { return test::sineAt(f, 440, 0.5); })};
  std::unique_ptr<WaveformLibrary> library;
  std::atomic<bool> transitionOn{false};
  std::atomic<int> readsDuringTransition{0};
  std::string id;
};

TEST_F(DriveGateTest, NothingIsReadWhileTheDriveIsInATransition) {
  transition(true);
  library->want(id);
  settle();
  EXPECT_EQ(disc.reads(), 0);
  EXPECT_FALSE(library->find(id, 1));
  transition(false);
  settle();
  EXPECT_EQ(readsDuringTransition, 0);
  ASSERT_TRUE(library->find(id, 1));
  EXPECT_EQ(library->find(id, 1)->columns(), 8);
}

TEST_F(DriveGateTest, TransitionStartingMidTrackStopsTheReadingAtOnce) {
  // The transition starts while the worker reads its third second: not one read follows until it
  // is over, and the track is then analysed whole.
  disc.setBeforeRead([this] {
    if (transitionOn) ++readsDuringTransition;
    if (disc.reads() == 2) transition(true);
  });
  library->want(id);
  settle();
  EXPECT_EQ(disc.reads(), 3);
  EXPECT_FALSE(library->find(id, 1));
  // The progress shown on the entry is taken back once the worker has let go.
  EXPECT_FALSE(library->progress(id, 1));
  disc.setBeforeRead([this] {
    if (transitionOn) ++readsDuringTransition;
  });
  transition(false);
  settle();
  EXPECT_EQ(readsDuringTransition, 0);
  ASSERT_TRUE(library->find(id, 1));
  EXPECT_GE(library->find(id, 1)->peak[7], 127);
}

TEST_F(DriveGateTest, ImageIsNotHeldBackByABusyDrive) {
  std::atomic<int> imageReads{0};
  test::FakeDisc image(test::TocBuilder::sectors({2 * kFramesPerSecond}),
                       test::monoSamples([](int64_t) { return int16_t(1000); }));
  WaveformLibrary both("", [&](const std::string& diskId) -> std::optional<DiscOrigin> {
    if (diskId == id)
      return DiscOrigin{
          [this] { return std::unique_ptr<DiscSource>(std::make_unique<test::FakeDisc>(disc)); }, 0};
    return DiscOrigin{[&] {
                        ++imageReads;
                        return std::unique_ptr<DiscSource>(std::make_unique<test::FakeDisc>(image));
                      },
                      -1};
  });
  both.setDriveNeeded(0, true);
  both.want(id);
  both.want(identityOf(image));
  both.waitIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(disc.reads(), 0);
  EXPECT_TRUE(both.find(identityOf(image), 1));
}

}  // namespace
}  // namespace korbix
