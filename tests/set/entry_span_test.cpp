// Where an entry plays, hands over and stops on its track, and how long a set is: the one rule the
// set player, the headphones' pre-listen, a rendering and the set's caption all go by.

#include <gtest/gtest.h>

#include <QLabel>
#include <climits>

#include "set/entry_span.h"
#include "support/set_fixture.h"

namespace korbix::test {
namespace {

using EntrySpanTest = SetFixture;

TEST_F(EntrySpanTest, AnEntryStopsAtItsEndMarkOrItsTracksEndAndHandsOverAtItsMixPointOrItsStop) {
  struct Case {
    const char* what;
    Marks marks;
    std::optional<int32_t> trackLength;
    int32_t stop, handover;
    bool cutByTrack, playsNothing;
  };
  const Case cases[] = {
      {"mix point before the end: hands over there", {75, 3000, 2250}, 9000, 3000, 2250, false, false},
      {"as Add makes it, end and mix at the track's end: hands over once its last frame has played",
       {0, 9000, 9000, 9000},
       9000,
       9000,
       9000,
       false,
       false},
      {"end before the mix point: the stop comes first", {0, 1500, 2250}, 9000, 1500, 1500, false, false},
      {"end past the track's end: the track ends it", {0, 12000, 11000}, 9000, 9000, 9000, true, false},
      {"the track's length unknown: the end mark alone",
       {0, 12000, 11000},
       std::nullopt,
       12000,
       11000,
       false,
       false},
      {"end at the frame after the start: that one frame plays",
       {100, 101, 500},
       9000,
       101,
       101,
       false,
       false},
      {"end at the start: nothing to play", {100, 100, 500}, 9000, 100, 100, false, true},
      {"mix point before the start: too late, not empty", {100, 100, 50}, 9000, 100, 50, false, false},
      {"marks at the ends of their range do not wrap",
       {INT32_MIN, INT32_MIN, INT32_MAX},
       std::nullopt,
       INT32_MIN,
       INT32_MIN,
       false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tSongShape* e = addEntry(c.marks);
    const std::optional<CdFrames> length =
        c.trackLength ? std::optional<CdFrames>(CdFrames(*c.trackLength)) : std::nullopt;
    const EntrySpan span = entrySpan(*e, length);
    EXPECT_EQ(span.start, CdFrames(c.marks.start));
    EXPECT_EQ(span.stop, CdFrames(c.stop));
    EXPECT_EQ(span.handover, CdFrames(c.handover));
    EXPECT_EQ(span.cutByTrack, c.cutByTrack);
    EXPECT_EQ(span.playsNothing, c.playsNothing);
    EXPECT_EQ(playsNothing(*e), c.playsNothing);
  }
}

TEST_F(EntrySpanTest, AnEntryOnNoTrackPlaysNothingAndNoTracksLengthCutsIt) {
  tSongShape* e = addEntry({0, 3000, 2000});
  e->trackNo = 0;
  const EntrySpan span = entrySpan(*e, CdFrames(1000));
  EXPECT_TRUE(span.playsNothing);
  EXPECT_FALSE(span.cutByTrack) << "track 0 is no track whose end could cut the entry";
  EXPECT_EQ(span.stop, CdFrames(3000));
}

TEST_F(EntrySpanTest, AStartPastTheStopFindsNothingToPlay) {
  const EntrySpan span = entrySpan(*addEntry({0, 1500, 1000}), CdFrames(9000));
  EXPECT_FALSE(span.emptyFrom(CdFrames(1499)));
  EXPECT_TRUE(span.emptyFrom(CdFrames(1500)));
  EXPECT_TRUE(span.emptyFrom(CdFrames(5000)));
}

TEST_F(EntrySpanTest, ASetIsAsLongAsItsMixPlaysItsEntriesWholeAndItsCaptionShows) {
  // 10 s to a mix point at 40 s of a 60 s entry; the second hands over at its end (30 s), before its
  // mix point; the last plays to its stop.
  addEntry({10 * 75, 60 * 75, 40 * 75});
  addEntry({0, 30 * 75, 45 * 75});
  addEntry({5 * 75, 20 * 75 + 37, 20 * 75 + 37});
  const SetLength length = setLength(mix());
  EXPECT_EQ(length.playingFrames, (30 * 75) + (30 * 75) + (15 * 75 + 37));
  EXPECT_EQ(length.wholeFrames, (50 * 75) + (30 * 75) + (15 * 75 + 37));
  // Each to its mix point or its end mark, cut to whole seconds one by one: 30 + 30 + 15.
  EXPECT_EQ(length.shownSeconds, 75);
  EXPECT_EQ(ui.lSetLen->text(), setTimeText(75));
}

TEST_F(EntrySpanTest, AnEntryThatEndsBeforeItBeginsAddsNothingButTheCaptionCountsItAsTheTimelineDoes) {
  addEntry({0, 30 * 75, 30 * 75});
  addEntry({40 * 75, 10 * 75, 20 * 75, 60 * 75});  // a damaged file: its end before its start
  const SetLength length = setLength(mix());
  EXPECT_EQ(length.wholeFrames, 30 * 75);
  EXPECT_EQ(length.playingFrames, 30 * 75);
  EXPECT_EQ(length.shownSeconds, 30 - 30);
}

}  // namespace
}  // namespace korbix::test
