// The handover to the next entry when an entry ends at or before its mix point, and the level the
// next entry begins at.

#include <gtest/gtest.h>

#include "decks/deck.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "support/player_fixture.h"
#include "widgets/controls.h"

namespace korbix::test {
namespace {

// A frame of CD audio lasts 13.3 ms: a handover within one frame of the end leaves neither a gap
// nor an overlap anyone could hear.
constexpr int64_t kFrameMs = (1000 + kFramesPerSecond - 1) / kFramesPerSecond;

class HandoverTest : public PlayerFixture {
 protected:
  /// When each drive was told to play, and where the other one stood then.
  struct Start {
    int64_t ms;
    int32_t otherFrame;
    bool otherPlaying;
  };
  void watchStarts() {
    for (int deck = 0; deck < 2; ++deck) {
      drive(deck).setOnPlay([this, deck](int64_t now) {
        ClockedCdDrive& other = drive(1 - deck);
        starts[deck].push_back({now, other.discFrame(), other.playing()});
      });
    }
  }
  /// Appends track `track` of the deck's disc as dragging it onto the set list does.
  tSongShape* dragIn(int deck, int track) {
    decks()[deck].lbTracks->setCurrentRow(track - 1);
    return mix().Add(deck, nullptr);
  }
  std::vector<Start> starts[2];
};

TEST_F(HandoverTest, ASetOfUntouchedEntriesPlaysEveryEntryEachFromTheEndOfThePrevious) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  // Short tracks, so that the set plays quickly: discA track 3 (3 min), discB track 2 (4 min).
  tSongShape* e0 = dragIn(0, 3);
  tSongShape* e1 = dragIn(1, 2);
  tSongShape* e2 = dragIn(0, 3);
  ASSERT_EQ(mix().count(), 3);
  for (const tSongShape* e : {e0, e1, e2}) {
    ASSERT_EQ(e->startFrame, 0);
    ASSERT_EQ(e->mixFrame, e->lengthFrames);
    ASSERT_EQ(e->endFrame, e->lengthFrames);
  }
  const int32_t endA3 = 4 * kMinute + 5 * kMinute + e0->endFrame;  // track 3 of disc A ends here
  const int32_t endB2 = 6 * kMinute + e1->endFrame;
  watchStarts();
  recordPanel1();

  doubleClickLine(0);

  EXPECT_EQ(panel(1), kDone);
  ASSERT_EQ(starts[0].size(), 2u);
  ASSERT_EQ(starts[1].size(), 1u);
  // Entry 1 starts when entry 0's drive has played its last frame, and entry 2 when entry 1's has.
  EXPECT_EQ(starts[1][0].otherFrame, endA3);
  EXPECT_FALSE(starts[1][0].otherPlaying);
  EXPECT_EQ(starts[0][1].otherFrame, endB2);
  EXPECT_FALSE(starts[0][1].otherPlaying);
  // Right when it got there: it was still playing a frame earlier.
  const int64_t entry0Ends = starts[0][0].ms + int64_t{e0->endFrame} * 1000 / kFramesPerSecond;
  EXPECT_LE(starts[1][0].ms - entry0Ends, kFrameMs);
  EXPECT_GE(starts[1][0].ms - entry0Ends, 0);
  const int64_t entry1Ends = starts[1][0].ms + int64_t{e1->endFrame} * 1000 / kFramesPerSecond;
  EXPECT_LE(starts[0][1].ms - entry1Ends, kFrameMs);
  EXPECT_GE(starts[0][1].ms - entry1Ends, 0);
  EXPECT_TRUE(
      inOrder(panel1Sequence(), {kSeeking, kTransiting, QStringLiteral("playStart accuracy=0"), kSeeking,
                                 kTransiting, QStringLiteral("playStart accuracy=0"), kSeeking}));
  expectIdleAfterTheEnd();
}

TEST_F(HandoverTest, AnEntryWhoseEndComesBeforeItsMixPointHandsOverAtItsEnd) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  constexpr int32_t kEnd = 100 * kSecond;
  addEntry(discA, 1, 0, kEnd, 150 * kSecond, flat(discA, 1));
  addEntry(discB, 1, 750, 40 * kSecond, 30 * kSecond, flat(discB, 1));
  watchStarts();
  recordPanel1();

  doubleClickLine(0);

  EXPECT_EQ(panel(1), kDone);
  ASSERT_EQ(starts[1].size(), 1u);
  EXPECT_EQ(starts[1][0].otherFrame, kEnd);
  EXPECT_FALSE(starts[1][0].otherPlaying);
  const int64_t ends = starts[0][0].ms + int64_t{kEnd} * 1000 / kFramesPerSecond;
  EXPECT_GE(starts[1][0].ms - ends, 0);
  EXPECT_LE(starts[1][0].ms - ends, kFrameMs);
  EXPECT_GE(findText(QStringLiteral("playStart accuracy=0")), 0);
}

// Marks only a damaged or hand-edited set file holds.
struct DamagedMarks {
  const char* what;
  int32_t track;
  int32_t start;
  int32_t end;
  int32_t mix;
};

TEST_F(HandoverTest, AnEntryThatPlaysNothingPlaysNothingAndTheSetGoesOnOrEndsDone) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  const std::vector<DamagedMarks> cases = {
      {"all at 0 on track 0", 0, 0, 0, 0},
      {"all at 0", 1, 0, 0, 0},
      {"all at a minute", 1, kMinute, kMinute, kMinute},
      {"end at the start, the mix point after it", 1, kMinute, kMinute, kMinute + 10 * kSecond},
  };
  for (const DamagedMarks& c : cases) {
    SCOPED_TRACE(c.what);
    const auto damage = [&c](tSongShape* e) {
      e->trackNo = c.track;
      if (c.track == 0) e->setLengthFrames(0);
      e->startFrame = c.start;
      e->endFrame = c.end;
      e->mixFrame = c.mix;
    };
    // Alone in the set.
    mix().clearSet();
    damage(addEntry(discA, 1, 0, kMinute, kMinute, flat(discA, 1)));
    const size_t before[2] = {cd1->commands().size(), cd2->commands().size()};
    const int64_t startMs = clock.nowMs();
    doubleClickLine(0);
    EXPECT_EQ(panel(1), kDone);
    EXPECT_LE(clock.nowMs() - startMs, 2);
    EXPECT_EQ(commandsFrom(0, before[0]).size(), 0u);
    EXPECT_EQ(commandsFrom(1, before[1]).size(), 0u);
    EXPECT_FALSE(cd1->playing());
    EXPECT_FALSE(cd2->playing());
    expectIdleAfterTheEnd();

    // Between two entries: the third takes its place on its deck, at the first one's mix point.
    mix().clearSet();
    addEntry(discA, 1, 0, 100 * kSecond, 90 * kSecond, flat(discA, 1));
    damage(addEntry(discA, 1, 0, kMinute, kMinute, flat(discA, 1)));
    addEntry(discB, 1, 750, 40 * kSecond, 30 * kSecond, flat(discB, 1));
    starts[0].clear();
    starts[1].clear();
    watchStarts();
    panel1Texts.clear();
    recordPanel1();
    doubleClickLine(0);
    EXPECT_EQ(panel(1), kDone);
    ASSERT_EQ(starts[0].size(), 1u);
    ASSERT_EQ(starts[1].size(), 1u);
    EXPECT_EQ(starts[1][0].otherFrame, 90 * kSecond);
    EXPECT_TRUE(starts[1][0].otherPlaying);
    EXPECT_GE(findText(QStringLiteral("playStart accuracy=0")), 0);
    expectIdleAfterTheEnd();
    cd1->setOnPlay({});
    cd2->setOnPlay({});
    ui.sb5->click();  // the drives stop before the next case
  }
}

TEST_F(HandoverTest, AnEntryOnATrackItsDiscDoesNotHaveIsPassedOverAndTheNextPlaysInItsPlace) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  addEntry(discA, 1, 0, 100 * kSecond, 90 * kSecond, flat(discA, 1));
  // A damaged or hand-edited set file: disc B has two tracks.
  tSongShape* missing = addEntry(discB, 1, 750, 40 * kSecond, 30 * kSecond, flat(discB, 1));
  missing->trackNo = 9;
  addEntry(discB, 2, 750, 40 * kSecond, 30 * kSecond, flat(discB, 2));
  watchStarts();
  recordPanel1();
  const size_t before = cd2->commands().size();

  doubleClickLine(0);

  EXPECT_EQ(panel(1), kDone);
  // The third entry starts on the missing one's deck, at the first one's mix point, from its start.
  ASSERT_EQ(starts[1].size(), 1u);
  EXPECT_EQ(starts[1][0].otherFrame, 90 * kSecond);
  EXPECT_TRUE(starts[1][0].otherPlaying);
  EXPECT_EQ(commandsFrom(1, before), (std::vector<std::string>{play(at(2, 750), at(2, 40 * kSecond))}));
  EXPECT_GE(findText(QStringLiteral("playStart accuracy=0")), 0);
  // Nothing asked the drive for the missing track, so no seek failed with its message.
  EXPECT_TRUE(dialogs.shown().empty());
  expectIdleAfterTheEnd();
}

// An end point past the end of its track, from a damaged or hand-edited set file: the drive would
// play on into the next track, where the entry's own position starts again from nothing.
struct EndPastTheTrackCase {
  const char* what;
  int32_t end;
  int32_t mix;
  int32_t handover;  // the frame of disc A's track 1 at which the next entry starts
};

TEST_F(HandoverTest, AnEndPastItsTracksEndEndsTheEntryAtTheTracksEnd) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  const int32_t trackEnd = discA.trackFrames(1);
  const std::vector<EndPastTheTrackCase> cases = {
      {"mix point at the end", trackEnd + 30 * kSecond, trackEnd + 30 * kSecond, trackEnd},
      {"mix point in the next track too", trackEnd + 30 * kSecond, trackEnd + 10 * kSecond, trackEnd},
      {"mix point inside the track", trackEnd + 30 * kSecond, 3 * kMinute, 3 * kMinute},
  };
  for (const EndPastTheTrackCase& c : cases) {
    SCOPED_TRACE(c.what);
    mix().clearSet();
    addEntry(discA, 1, 3 * kMinute, c.end, c.mix, flat(discA, 1));
    addEntry(discB, 1, 750, 40 * kSecond, 30 * kSecond, flat(discB, 1));
    starts[0].clear();
    starts[1].clear();
    watchStarts();
    panel1Texts.clear();
    recordPanel1();
    doubleClickLine(0);
    EXPECT_EQ(panel(1), kDone);
    ASSERT_EQ(starts[1].size(), 1u);
    EXPECT_EQ(starts[1][0].otherFrame, c.handover);
    EXPECT_GE(findText(QStringLiteral("playStart accuracy=0")), 0);
    expectIdleAfterTheEnd();
    // Never past the end of its track.
    advance(70'000);
    EXPECT_FALSE(cd1->playing());
    EXPECT_LE(cd1->discFrame(), trackEnd);
  }

  // Alone in the set, it stops at the end of its track.
  mix().clearSet();
  addEntry(discA, 1, 3 * kMinute, trackEnd + 30 * kSecond, trackEnd + 30 * kSecond, flat(discA, 1));
  doubleClickLine(0);
  EXPECT_EQ(panel(1), kDone);
  advance(70'000);
  EXPECT_FALSE(cd1->playing());
  EXPECT_EQ(cd1->discFrame(), trackEnd);
}

// The level of the next entry's channel at the moment its drive starts, for entries that begin at
// the very start of their track (as every dragged-in entry does).
struct StartLevelCase {
  const char* name;
  std::vector<Dot> envelope;
  int level;  // the channel's level when the drive starts
};

void PrintTo(const StartLevelCase& c, std::ostream* out) {
  *out << c.name;
}

class StartLevelTest : public HandoverTest, public ::testing::WithParamInterface<StartLevelCase> {};

TEST_P(StartLevelTest, TheNextEntrysChannelStandsAtItsEnvelopesStartLevelWhenItsDriveStarts) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  addEntry(discA, 1, 0, 4 * kMinute, 60 * kSecond, flat(discA, 1));
  addEntry(discB, 1, 0, 4 * kMinute, 60 * kSecond, GetParam().envelope);
  // The channel stands at full volume from whatever played on it before.
  volumes().setChannelLevel(1, 255);
  std::vector<int> levelAtStart;
  cd2->setOnPlay([&](int64_t) { levelAtStart.push_back(levelOf(volumeChannels()[1].volume)); });
  loops().clearStopRequest();
  clock.at(clock.nowMs() + 62'000, [this] { ui.sb5->click(); });

  doubleClickLine(0);

  ASSERT_EQ(levelAtStart.size(), 1u);
  EXPECT_EQ(levelAtStart[0], GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Envelopes, StartLevelTest,
                         ::testing::Values(
                             // A fade-in from silence begins silent.
                             StartLevelCase{"FadeInFromSilence",
                                            {{0, 0},
                                             {10, 25},
                                             {20, 25},
                                             {30, 25},
                                             {60, 25},
                                             {90, 25},
                                             {120, 25},
                                             {150, 25},
                                             {200, 25},
                                             {240, 25}},
                                            0},
                             // Level 10 is 102 on the channel, from the first sample on.
                             StartLevelCase{"FlatAtTen",
                                            {{0, 10},
                                             {30, 10},
                                             {60, 10},
                                             {90, 10},
                                             {120, 10},
                                             {150, 10},
                                             {180, 10},
                                             {200, 10},
                                             {220, 10},
                                             {240, 10}},
                                            102}),
                         [](const ::testing::TestParamInfo<StartLevelCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace korbix::test
