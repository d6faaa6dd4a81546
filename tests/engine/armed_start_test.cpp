// A voice armed to start when the other reaches a point: it starts on that very sample, in the
// render, and only while the arm stands.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "test_discs.h"

namespace korbix {
namespace {

using test::decodeFrame;
using test::FakeDisc;
using test::TocBuilder;

constexpr int kWatched = 0;
constexpr int kArmed = 1;
// Where the armed voice stands: a second into its disc.
constexpr SampleFrames kFrom{kSampleRate};
constexpr SampleFrames kTo{30 * int64_t{kSampleRate}};
constexpr SampleFrames kDiscStart{0};
// The pieces the engine is rendered in: one millisecond of the simulated clock.
constexpr int kPiece = 441;

/// The watched voice plays from the start of its disc, silent on its channel so that the output is
/// the armed voice's alone; the armed voice stands sought at kFrom.
class ArmedStartTest : public ::testing::Test {
 protected:
  ArmedStartTest() {
    engine.setSource(kWatched, &watchedDisc);
    engine.setSource(kArmed, &armedDisc);
    engine.setVolumeWord(kWatched, 0);
    engine.play(kWatched, kDiscStart, kWatchedEnd, kTo);
    engine.seek(kArmed, kFrom, kTo);
  }
  /// Renders `frames` more frames and returns, for each, the armed disc's frame heard (-1: silence).
  std::vector<int64_t> renderFrames(int64_t frames) {
    std::vector<int64_t> heard;
    std::vector<float> out(2 * kPiece);
    for (int64_t done = 0; done < frames; done += kPiece) {
      engine.render(out.data(), kPiece);
      for (int i = 0; i < kPiece; ++i) heard.push_back(decodeFrame(out[2 * i], out[2 * i + 1]));
    }
    return heard;
  }
  /// How late the armed voice's last arm started it, in frames; none while it has not.
  std::optional<int64_t> lateness() const {
    const std::optional<SampleFrames> late = engine.armedStartLateness(kArmed);
    return late ? std::optional<int64_t>(late->count()) : std::nullopt;
  }
  static int64_t firstSound(const std::vector<int64_t>& heard) {
    for (size_t i = 0; i < heard.size(); ++i)
      if (heard[i] >= 0) return static_cast<int64_t>(i);
    return -1;
  }

  static constexpr SampleFrames kWatchedEnd{20 * int64_t{kSampleRate}};
  FakeDisc watchedDisc{TocBuilder::seconds({30})};
  FakeDisc armedDisc{TocBuilder::seconds({30})};
  AudioEngine engine{DiscReader::Mode::synchronous};
};

TEST_F(ArmedStartTest, TheArmedVoiceStartsOnTheSampleAtWhichTheOtherReachesThePoint) {
  // On a millisecond, inside one, on the engine's 512-frame blocks and next to them.
  for (const int64_t at : {int64_t{44100}, int64_t{44100 + 17}, int64_t{512 * 90}, int64_t{512 * 90 - 1},
                           int64_t{2 * 44100 + 440}}) {
    SCOPED_TRACE(at);
    engine.play(kWatched, kDiscStart, kWatchedEnd, kTo);
    engine.seek(kArmed, kFrom, kTo);
    ASSERT_TRUE(engine.armStart(kArmed, kFrom, kTo, kWatched, SampleFrames(at)));
    const std::vector<int64_t> heard = renderFrames(at + 3 * kPiece);
    ASSERT_EQ(firstSound(heard), at);
    for (int64_t i = at; i < static_cast<int64_t>(heard.size()); ++i)
      ASSERT_EQ(heard[static_cast<size_t>(i)], kFrom.count() + (i - at)) << "frame " << i;
    EXPECT_EQ(lateness(), 0);
    EXPECT_TRUE(engine.status(kArmed).playing);
  }
}

TEST_F(ArmedStartTest, ThePlayOfTheArmedStartFindsTheVoicePlayingAndDoesNotJump) {
  constexpr int64_t kAt = 10'000;
  ASSERT_TRUE(engine.armStart(kArmed, kFrom, kTo, kWatched, SampleFrames(kAt)));
  std::vector<int64_t> heard = renderFrames(kAt + 10 * kPiece);
  engine.play(kArmed, kFrom, kTo, kTo);  // the player's request at the mix point, a little later
  const std::vector<int64_t> after = renderFrames(10 * kPiece);
  heard.insert(heard.end(), after.begin(), after.end());
  for (int64_t i = kAt; i < static_cast<int64_t>(heard.size()); ++i)
    ASSERT_EQ(heard[static_cast<size_t>(i)], kFrom.count() + (i - kAt)) << "frame " << i;
}

TEST_F(ArmedStartTest, AnArmMadeAfterThePointStartsAtOnceAndSaysHowLate) {
  renderFrames(10 * kPiece);
  const int64_t at = 10 * kPiece - 1000;
  ASSERT_TRUE(engine.armStart(kArmed, kFrom, kTo, kWatched, SampleFrames(at)));
  const std::vector<int64_t> heard = renderFrames(kPiece);
  EXPECT_EQ(firstSound(heard), 0);
  EXPECT_EQ(lateness(), 1000);
}

TEST_F(ArmedStartTest, WhenTheWatchedVoiceEndsBeforeThePointTheArmedOneFollowsItsLastFrame) {
  engine.play(kWatched, kDiscStart, SampleFrames(5000), kTo);  // ends at frame 5000
  ASSERT_TRUE(engine.armStart(kArmed, kFrom, kTo, kWatched, SampleFrames(9000)));
  const std::vector<int64_t> heard = renderFrames(20 * kPiece);
  EXPECT_EQ(firstSound(heard), 5000);
}

TEST_F(ArmedStartTest, AnArmMadeAfterTheWatchedVoiceHasEndedSaysHowLongAgoItEnded) {
  // The window was held (a box open) from before the arm until well after the watched voice had
  // played its last frame: the start comes at once and is as late as that end lies behind.
  engine.play(kWatched, kDiscStart, SampleFrames(5000), kTo);
  renderFrames(20 * kPiece);
  ASSERT_TRUE(engine.armStart(kArmed, kFrom, kTo, kWatched, SampleFrames(9000)));
  const std::vector<int64_t> heard = renderFrames(kPiece);
  EXPECT_EQ(firstSound(heard), 0);
  EXPECT_EQ(lateness(), 20 * kPiece - 5000);

  // The same with the point on its last frame, as for an entry that hands over at its end.
  engine.play(kWatched, kDiscStart, SampleFrames(5000), kTo);
  engine.seek(kArmed, kFrom, kTo);
  renderFrames(20 * kPiece);
  ASSERT_TRUE(engine.armStart(kArmed, kFrom, kTo, kWatched, SampleFrames(5000)));
  renderFrames(kPiece);
  EXPECT_EQ(lateness(), 20 * kPiece - 5000);
}

TEST_F(ArmedStartTest, SilenceThatWentByUnrenderedCountsAsLateAsRenderedSilence) {
  // An output that leaves a quiet engine alone tells it afterwards how long it did.
  constexpr int64_t kUnrendered = 3 * int64_t{kSampleRate};
  engine.play(kWatched, kDiscStart, SampleFrames(5000), kTo);
  renderFrames(20 * kPiece);
  ASSERT_TRUE(engine.quiet());
  engine.passQuietFrames(SampleFrames(kUnrendered));
  ASSERT_TRUE(engine.armStart(kArmed, kFrom, kTo, kWatched, SampleFrames(5000)));
  renderFrames(kPiece);
  EXPECT_EQ(lateness(), 20 * kPiece - 5000 + kUnrendered);
}

TEST_F(ArmedStartTest, TheEngineIsQuietOnlyWhileNoVoicePlaysOrWaitsToStart) {
  struct Case {
    const char* what;
    std::function<void()> make;
    bool quiet;
  };
  const std::vector<Case> cases = {
      {"a voice plays", [] {}, false},
      {"both stopped", [this] { engine.stop(kWatched); }, true},
      {"one waits on its arm",
       [this] {
         engine.stop(kWatched);
         engine.seek(kArmed, kFrom, kTo);
         ASSERT_TRUE(engine.armStart(kArmed, kFrom, kTo, kWatched, kWatchedEnd));
       },
       false},
      {"the arm taken back", [this] { engine.disarm(kArmed); }, true},
      {"played to its end", [this] { engine.play(kWatched, kDiscStart, SampleFrames(1000), kTo); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    renderFrames(4 * kPiece);
    EXPECT_EQ(engine.quiet(), c.quiet);
  }
}

TEST(EngineWakeUpTest, WhileAnOutputRendersEveryCommandWakesIt) {
  FakeDisc disc{TocBuilder::seconds({30})};  // outlives the engine, whose reader may still be reading it
  AudioEngine engine{DiscReader::Mode::threaded};
  engine.setSource(kArmed, &disc);
  int wakeUps = 0;
  engine.setRendering(true);
  engine.setWakeUp([&] { ++wakeUps; });
  const std::vector<std::function<void()>> commands = {
      [&] { engine.stop(kWatched); },
      [&] { engine.play(kWatched, kDiscStart, kTo, kTo); },
      [&] { engine.resume(kWatched, kTo); },
      [&] { engine.play(kArmed, kFrom, kTo, kTo); },
  };
  for (size_t k = 0; k < commands.size(); ++k) {
    commands[k]();
    EXPECT_EQ(wakeUps, static_cast<int>(k + 1)) << k;
  }
  engine.setWakeUp({});
  engine.setRendering(false);
}

TEST_F(ArmedStartTest, TakenBackOrOverriddenTheArmStartsNothing) {
  constexpr int64_t kAt = 5000;
  const std::vector<std::function<void()>> takeBacks = {
      [this] { engine.disarm(kArmed); },
      [this] { engine.stop(kArmed); },
      [this] { engine.seek(kArmed, kFrom + SampleFrames(100), kTo); },
  };
  for (size_t k = 0; k < takeBacks.size(); ++k) {
    SCOPED_TRACE(k);
    engine.play(kWatched, kDiscStart, kWatchedEnd, kTo);
    engine.seek(kArmed, kFrom, kTo);
    ASSERT_TRUE(engine.armStart(kArmed, kFrom, kTo, kWatched, SampleFrames(kAt)));
    renderFrames(kAt - 2 * kPiece);
    takeBacks[k]();
    const std::vector<int64_t> heard = renderFrames(20 * kPiece);
    EXPECT_EQ(firstSound(heard), -1);
    EXPECT_FALSE(engine.status(kArmed).playing);
    EXPECT_EQ(lateness(), std::nullopt);
  }
}

TEST_F(ArmedStartTest, OnlyAVoiceStandingWhereItIsToStartCanBeArmed) {
  const SampleFrames aSectorOn = kFrom + SampleFrames(588);
  EXPECT_FALSE(engine.armStart(kArmed, aSectorOn, kTo, kWatched, SampleFrames(1000)));  // it stands elsewhere
  EXPECT_FALSE(engine.armStart(kArmed, kFrom, kTo, kArmed, SampleFrames(1000)));        // watching itself
  engine.play(kArmed, kFrom, kTo, kTo);
  EXPECT_FALSE(engine.armStart(kArmed, kFrom, kTo, kWatched, SampleFrames(1000)));  // it plays already
}

}  // namespace
}  // namespace korbix
