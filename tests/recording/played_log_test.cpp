// Which entry started on which engine sample: taken from the engine's own count, checked against
// what the rendered stream itself says was heard there.

#include "recording/played_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "test_discs.h"

namespace korbix {
namespace {

using test::decodeFrame;
using test::FakeDisc;
using test::TocBuilder;

constexpr SampleFrames kDiscEnd{120 * int64_t{kSampleRate}};

SampleFrames at(int64_t frame) {
  return SampleFrames(frame);
}

class PlayedLogTest : public ::testing::Test {
 protected:
  PlayedLogTest() {
    engine_.setSource(0, &a_);
    engine_.setSource(1, &b_);
  }
  // Renders in passes of an odd size, so that no start falls on a pass's edge by luck.
  void renderTo(int64_t engineFrame) {
    constexpr int kPass = 700;
    while (engine_.renderedFrames().count() < engineFrame) {
      const int n =
          static_cast<int>(std::min<int64_t>(kPass, engineFrame - engine_.renderedFrames().count()));
      std::vector<float> out(2 * static_cast<size_t>(n));
      engine_.render(out.data(), n);
      heard_.insert(heard_.end(), out.begin(), out.end());
    }
  }
  int64_t heardDiscFrame(int64_t engineFrame) const {
    return decodeFrame(heard_[2 * static_cast<size_t>(engineFrame)],
                       heard_[2 * static_cast<size_t>(engineFrame) + 1]);
  }

  FakeDisc a_{TocBuilder::seconds({100})};
  FakeDisc b_{TocBuilder::seconds({100})};
  AudioEngine engine_{DiscReader::Mode::synchronous};
  std::vector<float> heard_;
};

TEST_F(PlayedLogTest, EachEntryIsPlacedOnTheSampleItsVoiceWasFirstHeard) {
  PlayedLog log(engine_);
  renderTo(1234);  // silence before the first entry
  struct Start {
    int voice;
    int64_t discFrame;  // where the entry begins on its disc
  };
  // A plain start (heard from the next pass on), an armed one that the player reports only after
  // the engine has made it, and a plain one again.
  engine_.play(0, at(5000), at(40000), kDiscEnd);
  log.entryStarted(0, "Disc A", "One", false);
  renderTo(10000);
  ASSERT_TRUE(engine_.seek(1, at(70000), kDiscEnd));
  ASSERT_TRUE(engine_.armStart(1, at(70000), at(90000), 0, at(40000)));
  renderTo(60000);
  log.entryStarted(1, "Disc B", "Two", true);
  engine_.play(0, at(3000), at(9000), kDiscEnd);
  log.entryStarted(0, "Disc A", "Three", false);
  renderTo(100000);
  log.poll();

  const std::vector<Start> starts = {{0, 5000}, {1, 70000}, {0, 3000}};
  const std::vector<std::string> tracks = {"One", "Two", "Three"};
  ASSERT_EQ(log.entries().size(), starts.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    const PlayedEntry& e = log.entries()[i];
    SCOPED_TRACE(tracks[i]);
    EXPECT_EQ(e.trackName, tracks[i]);
    // The entry's first sample is heard on its frame, and nothing of it the frame before.
    EXPECT_EQ(heardDiscFrame(e.engineFrame.count()), starts[i].discFrame);
    EXPECT_NE(heardDiscFrame(e.engineFrame.count() - 1), starts[i].discFrame - 1);
  }
  // The armed start came exactly where the first entry had played up to its point.
  EXPECT_EQ(log.entries()[1].engineFrame.count(), log.entries()[0].engineFrame.count() + (40000 - 5000));
  EXPECT_EQ(log.entries()[0].engineFrame.count(), 1234);
}

TEST_F(PlayedLogTest, AnEntryWhoseVoiceHasNotSoundedYetWaitsForIt) {
  PlayedLog log(engine_);
  // The deck played by hand long before the set starts on it: that start is no entry's.
  engine_.play(0, at(70000), at(80000), kDiscEnd);
  renderTo(20000);
  engine_.play(0, at(0), at(40000), kDiscEnd);
  log.entryStarted(0, "Disc A", "One", false);
  log.poll();
  EXPECT_TRUE(log.entries().empty());
  renderTo(22000);
  log.poll();
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].engineFrame.count(), 20000);
  // The same voice told to start again: until it has sounded, its earlier start is not taken again.
  log.entryStarted(0, "Disc A", "Two", false);
  log.poll();
  EXPECT_EQ(log.entries().size(), 1u);
  engine_.play(0, at(50000), at(60000), kDiscEnd);
  renderTo(23000);
  log.poll();
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[1].engineFrame.count(), 22000);
}

TEST_F(PlayedLogTest, TheEntrySoundingNowIsTheLastStartedOneItsVoiceStillPlays) {
  struct Case {
    const char* name;
    std::function<void(PlayedLog&)> play;
    const char* sounding;  // the entry's track; null: none
  };
  const Case cases[] = {
      {"nothing played yet", [](PlayedLog&) {}, nullptr},
      {"an entry plays",
       [this](PlayedLog& log) {
         engine_.play(0, at(0), at(40000), kDiscEnd);
         log.entryStarted(0, "Disc A", "One", false);
       },
       "One"},
      {"in a crossfade, the one that came in",
       [this](PlayedLog& log) {
         engine_.play(0, at(0), at(40000), kDiscEnd);
         log.entryStarted(0, "Disc A", "One", false);
         renderTo(engine_.renderedFrames().count() + 5000);
         log.poll();
         engine_.play(1, at(0), at(40000), kDiscEnd);
         log.entryStarted(1, "Disc B", "Two", false);
       },
       "Two"},
      {"the one that came in has stopped, the other plays on",
       [this](PlayedLog& log) {
         engine_.play(0, at(0), at(40000), kDiscEnd);
         log.entryStarted(0, "Disc A", "One", false);
         renderTo(engine_.renderedFrames().count() + 5000);
         log.poll();
         engine_.play(1, at(0), at(2000), kDiscEnd);
         log.entryStarted(1, "Disc B", "Two", false);
       },
       "One"},
      {"the entry has played to its end",
       [this](PlayedLog& log) {
         engine_.play(0, at(0), at(3000), kDiscEnd);
         log.entryStarted(0, "Disc A", "One", false);
       },
       nullptr},
      {"its deck was played again by hand",
       [this](PlayedLog& log) {
         engine_.play(0, at(0), at(40000), kDiscEnd);
         log.entryStarted(0, "Disc A", "One", false);
         renderTo(engine_.renderedFrames().count() + 5000);
         log.poll();
         engine_.play(0, at(60000), at(90000), kDiscEnd);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.stop(0);
    engine_.stop(1);
    renderTo(engine_.renderedFrames().count() + 1000);
    PlayedLog log(engine_);
    c.play(log);
    renderTo(engine_.renderedFrames().count() + 10000);
    log.poll();
    const std::optional<PlayedEntry> now = log.sounding();
    if (c.sounding == nullptr) {
      EXPECT_FALSE(now) << now->trackName;
    } else {
      ASSERT_TRUE(now);
      EXPECT_EQ(now->trackName, c.sounding);
    }
  }
}

}  // namespace
}  // namespace korbix
