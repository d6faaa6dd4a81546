// A voice that plays the tail of one entry, left the start of its next one for when that tail has
// ended: it stands there by itself, with its audio, and starts on the sample of the arm's point;
// any command before that leaves the tail as it was. And an envelope followed to the end of a play.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "engine/envelope.h"
#include "engine/volume_taper.h"
#include "test_discs.h"

namespace korbix {
namespace {

using test::decodeFrame;
using test::FakeDisc;
using test::TocBuilder;

constexpr int kWatched = 0;
constexpr int kTail = 1;
constexpr int kPiece = 441;
constexpr int64_t kSecond = kSampleRate;
constexpr SampleFrames kDiscStart{0};
constexpr SampleFrames kDiscEnd{30 * kSecond};
// The tail plays the first two seconds of its disc; its next start is ten seconds in.
constexpr SampleFrames kTailEnd{2 * kSecond};
constexpr SampleFrames kNextFrom{10 * kSecond};
constexpr SampleFrames kNextTo{25 * kSecond};
constexpr uint32_t kStartWord = volumeWordOfLevel(100);

/// The watched voice plays silently from the start of its disc, so that the output is the tail
/// voice's alone, at unity gain.
class ArmAfterEndTest : public ::testing::Test {
 protected:
  ArmAfterEndTest() {
    engine.setSource(kWatched, &watchedDisc);
    engine.setSource(kTail, &tailDisc);
    engine.setVolumeWord(kWatched, 0);
    engine.play(kWatched, kDiscStart, kDiscEnd, kDiscEnd);
    engine.play(kTail, kDiscStart, kTailEnd, kDiscEnd);
  }
  AudioEngine::NextStart next(SampleFrames at) const {
    return AudioEngine::NextStart{.from = kNextFrom,
                                  .toFrame = kNextTo,
                                  .endFrame = kDiscEnd,
                                  .watch = kWatched,
                                  .atFrame = at,
                                  .volumeWord = kStartWord};
  }
  /// Renders `frames` more frames; for each, the tail disc's frame heard (-1: silence), read at the
  /// tail's unity gain up to `startGainFrom` (counted from this call) and at the next start's from there.
  std::vector<int64_t> renderFrames(int64_t frames, int64_t startGainFrom = INT64_MAX) {
    std::vector<int64_t> heard;
    std::vector<float> out(2 * kPiece);
    for (int64_t done = 0; done < frames; done += kPiece) {
      engine.render(out.data(), kPiece);
      for (int i = 0; i < kPiece; ++i) {
        const float scale = done + i >= startGainFrom ? 1.0f / gainFromVolumeWord(kStartWord) : 1.0f;
        heard.push_back(decodeFrame(out[2 * i] * scale, out[2 * i + 1] * scale));
      }
    }
    return heard;
  }
  std::optional<int64_t> lateness() const {
    const auto late = engine.armedStartLateness(kTail);
    return late ? std::optional<int64_t>(late->count()) : std::nullopt;
  }

  FakeDisc watchedDisc{TocBuilder::seconds({30})};
  FakeDisc tailDisc{TocBuilder::seconds({30})};
  AudioEngine engine{DiscReader::Mode::synchronous};
};

TEST_F(ArmAfterEndTest, TheTailPlaysToItsEndThenTheNextStartsOnThePointsSampleAtItsOwnLevel) {
  constexpr int64_t kAt = 5 * kSecond + 123;
  ASSERT_TRUE(engine.armAfterEnd(kTail, next(SampleFrames(kAt))));
  EXPECT_TRUE(engine.armWaitsForEnd(kTail));
  EXPECT_TRUE(engine.armHolds(kTail));

  const std::vector<int64_t> heard = renderFrames(kAt + kSecond, kTailEnd.count());

  for (int64_t i = 0; i < kTailEnd.count(); ++i) ASSERT_EQ(heard[static_cast<size_t>(i)], i) << "frame " << i;
  for (int64_t i = kTailEnd.count(); i < kAt; ++i)
    ASSERT_EQ(heard[static_cast<size_t>(i)], -1) << "frame " << i;
  for (int64_t i = kAt; i < static_cast<int64_t>(heard.size()); ++i)
    ASSERT_EQ(heard[static_cast<size_t>(i)], kNextFrom.count() + (i - kAt)) << "frame " << i;
  EXPECT_EQ(lateness(), 0);
  EXPECT_FALSE(engine.armWaitsForEnd(kTail));
  EXPECT_TRUE(engine.armHolds(kTail));
  EXPECT_EQ(engine.volumeWord(kTail), kStartWord);
  // The player's request at the mix point finds it playing, and it goes on without a jump.
  engine.play(kTail, kNextFrom, kNextTo, kDiscEnd);
  const std::vector<int64_t> after = renderFrames(kPiece, 0);
  EXPECT_EQ(after.front(), heard.back() + 1);
}

TEST_F(ArmAfterEndTest, ATailThatEndsAfterThePointStartsTheNextAtOnceAndSaysHowLate) {
  constexpr int64_t kAt = kSecond;  // a second before the tail's end
  ASSERT_TRUE(engine.armAfterEnd(kTail, next(SampleFrames(kAt))));
  const std::vector<int64_t> heard = renderFrames(3 * kSecond, kTailEnd.count());
  EXPECT_EQ(heard[static_cast<size_t>(kTailEnd.count() - 1)], kTailEnd.count() - 1);
  EXPECT_EQ(heard[static_cast<size_t>(kTailEnd.count())], kNextFrom.count());
  EXPECT_EQ(lateness(), kTailEnd.count() - kAt);
}

TEST_F(ArmAfterEndTest, AnyCommandOrADisarmBeforeTheEndLeavesTheTailAsItWasAndStartsNothing) {
  struct Case {
    const char* what;
    std::function<void()> takeBack;
    int64_t tailHeardTo;  // one past the tail's last frame heard
  };
  const std::vector<Case> cases = {
      {"disarmed", [this] { engine.disarm(kTail); }, kTailEnd.count()},
      {"stopped", [this] { engine.stop(kTail); }, kSecond},
      {"played on further", [this] { engine.resume(kTail, SampleFrames(3 * kSecond)); }, 3 * kSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.play(kWatched, kDiscStart, kDiscEnd, kDiscEnd);
    engine.play(kTail, kDiscStart, kTailEnd, kDiscEnd);
    ASSERT_TRUE(engine.armAfterEnd(kTail, next(SampleFrames(5 * kSecond))));
    std::vector<int64_t> heard = renderFrames(kSecond);
    c.takeBack();
    EXPECT_FALSE(engine.armWaitsForEnd(kTail));
    EXPECT_FALSE(engine.armHolds(kTail));
    const std::vector<int64_t> after = renderFrames(6 * kSecond);
    heard.insert(heard.end(), after.begin(), after.end());
    for (size_t i = 0; i < heard.size(); ++i) {
      const int64_t expected = static_cast<int64_t>(i) < c.tailHeardTo ? static_cast<int64_t>(i) : -1;
      ASSERT_EQ(heard[i], expected) << "frame " << i;
    }
    EXPECT_EQ(lateness(), std::nullopt);
  }
}

TEST(ArmAfterEndReaderTest, ATailPausedAfterItsReaderHasReadOnForTheNextStartResumesWithEveryFrame) {
  // A reader thread of its own reads the tail's last frames and then on for the next start at once;
  // a pause before the tail's end takes the plan back, and a resume past where the tail was to end
  // must find that audio again rather than run dry.
  FakeDisc watchedDisc{TocBuilder::seconds({30})};
  FakeDisc tailDisc{TocBuilder::seconds({30})};
  AudioEngine engine{DiscReader::Mode::threaded};
  engine.setSource(kWatched, &watchedDisc);
  engine.setSource(kTail, &tailDisc);
  engine.setVolumeWord(kWatched, 0);
  engine.setRendering(true);
  ASSERT_TRUE(engine.seek(kTail, kDiscStart, kDiscEnd));
  engine.play(kWatched, kDiscStart, kDiscEnd, kDiscEnd);
  engine.play(kTail, kDiscStart, kTailEnd, kDiscEnd);
  ASSERT_TRUE(engine.armAfterEnd(kTail, AudioEngine::NextStart{.from = kNextFrom,
                                                               .toFrame = kNextTo,
                                                               .endFrame = kDiscEnd,
                                                               .watch = kWatched,
                                                               .atFrame = SampleFrames(5 * kSecond)}));
  std::vector<int64_t> heard;
  std::vector<float> out(2 * kPiece);
  const auto renderUntil = [&](int64_t frame) {
    // Renders until the tail has been heard up to `frame`; a reader that does not deliver within a
    // few seconds of waiting ends it short.
    for (int waits = 0; waits < 5000 && (heard.empty() || heard.back() < frame - 1);) {
      engine.render(out.data(), kPiece);
      bool sounded = false;
      for (int i = 0; i < kPiece; ++i) {
        const int64_t f = decodeFrame(out[2 * i], out[2 * i + 1]);
        if (f >= 0) heard.push_back(f);
        sounded = sounded || f >= 0;
      }
      if (!sounded) {
        ++waits;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  };
  renderUntil(kTailEnd.count() - 10 * kPiece);
  engine.stop(kTail);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the reader goes on for the next start
  engine.resume(kTail, SampleFrames(3 * kSecond));
  renderUntil(3 * kSecond);
  engine.setRendering(false);
  ASSERT_EQ(static_cast<int64_t>(heard.size()), 3 * kSecond);
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], static_cast<int64_t>(i)) << "frame " << i;
}

TEST_F(ArmAfterEndTest, OnlyAVoiceThatPlaysCanBeLeftItsNextStart) {
  EXPECT_FALSE(engine.armAfterEnd(kTail,
                                  [this] {
                                    AudioEngine::NextStart n = next(SampleFrames(kSecond));
                                    n.watch = kTail;
                                    return n;
                                  }()))
      << "watching itself";
  renderFrames(kTailEnd.count() + kPiece);
  EXPECT_FALSE(engine.armAfterEnd(kTail, next(SampleFrames(5 * kSecond)))) << "its play has ended";
  EXPECT_FALSE(engine.armWaitsForEnd(kTail));
}

TEST_F(ArmAfterEndTest, AnEnvelopeFollowedToTheEndOfItsPlayEndsWithItsStopOrAnotherCommand) {
  // The envelope falls from level 25 at 0 s to 5 at 4 s and stays there.
  Envelope falling;
  falling.points[0] = {0, 25};
  falling.points[1] = {4, 5};
  falling.count = 2;
  struct Case {
    const char* what;
    bool toItsEnd;
    std::function<void()> after;  // once the follow's play is over, before another play
  };
  const std::vector<Case> cases = {
      {"ended by itself", true, [this] { renderFrames(kTailEnd.count() + kPiece); }},
      {"stopped", true, [this] { engine.stop(kTail); }},
      {"followed as before", false, [this] { renderFrames(kTailEnd.count() + kPiece); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.play(kTail, kDiscStart, kTailEnd, kDiscEnd);
    engine.followEnvelope(kTail, falling, kDiscStart);
    if (c.toItsEnd) engine.followToItsEnd(kTail);
    renderFrames(kSecond);
    EXPECT_LT(engine.volumeWord(kTail), volumeWordOfLevel(255)) << "followed while it plays";
    c.after();
    // Another play on the channel, at a word of its own: only a follow still in place moves it.
    engine.setVolumeWord(kTail, AudioEngine::kFullVolume);
    engine.play(kTail, SampleFrames(3 * kSecond), kDiscEnd, kDiscEnd);
    renderFrames(kPiece);
    EXPECT_EQ(engine.volumeWord(kTail) == AudioEngine::kFullVolume, c.toItsEnd);
    engine.stopFollowing(kTail);
  }
}

}  // namespace
}  // namespace korbix
