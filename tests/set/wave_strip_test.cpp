/*
 * Drives the wave strip that lies over Label15 through the set it belongs to: entries are added,
 * one is selected, and the strip's picture, its frame-to-column mapping and the play requests it
 * sends are checked. A frame's column is its share of the whole track's length times the strip's
 * width, and a double click takes the same path backwards to a frame. The strip belongs to the
 * selected entry, so the tests select before they read columns or colours. Expected colours come
 * from the strip's own palette, which keeps the checks independent of the theme.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QTest>

#include "paint_log.h"
#include "set/timeline_colours.h"
#include "set/wave_strip.h"
#include "set_fixture.h"

namespace korbix::test {
namespace {

// A track of 200 s: start at 20 s, mix at 150 s, end at 180 s.
const Marks kMarks{.start = 20 * 75, .end = 180 * 75, .mix = 150 * 75, .length = 200 * 75};

// The picture is rendered on request, so most tests need neither a shown window nor a run of the
// event loop. Its pixels are addressed with the strip's own coordinates, which holds at a device
// pixel ratio of 1.
class WaveStripTest : public SetFixture {
 protected:
  WaveStrip& strip() { return *mix().strip(); }
  QImage picture() { return strip().grab().toImage(); }
  int middle() { return strip().height() / 2; }
};

TEST_F(WaveStripTest, CoversItsLabelOnlyWhileAnEntryIsSelected) {
  addEntry(kMarks);
  addEntry(kMarks);
  // The strip exists before anything is selected; selecting shows it and deselecting hides it. The
  // strip() helper dereferences the pointer unchecked, hence the assertion first.
  ASSERT_NE(mix().strip(), nullptr);
  EXPECT_FALSE(strip().isVisible());
  EXPECT_EQ(ui.Label15->text(), QStringLiteral("<place for WAV's>"));
  mix().selectEntry(1);
  EXPECT_TRUE(strip().isVisible());
  EXPECT_EQ(strip().geometry(), ui.Label15->rect());
  EXPECT_EQ(strip().entry().get(), mix().entry(1));
  mix().selectNone();
  EXPECT_FALSE(strip().isVisible());
  mix().selectEntry(0);
  // One entry is still in the set after this, but the removed one was the selected one, so the
  // strip has nothing to show.
  mix().Remove(0);
  EXPECT_FALSE(strip().isVisible());
  // The label keeps its text for when the strip is gone.
  EXPECT_EQ(ui.Label15->text(), QStringLiteral("<place for WAV's>"));
}

TEST_F(WaveStripTest, FollowsItsLabelsWidth) {
  addEntry(kMarks);
  mix().selectEntry(0);
  // The new width is expected straight after the resize, with no events processed in between.
  ui.Label15->resize(300, ui.Label15->height());
  EXPECT_EQ(strip().width(), 300);
}

TEST_F(WaveStripTest, MarksAreLinesAtTheirPlaceInTheWholeTrack) {
  addEntry(kMarks);
  mix().selectEntry(0);
  const int w = strip().width();
  // Wide enough that each second has a column of its own and the marks stand well apart. At 400
  // pixels the start, 1500 of 15000 frames, falls on column 40, the mix on 300 and the end on 360.
  ASSERT_GT(w, 200);
  struct Case {
    int32_t frame;
    QColor colour;
  };
  const TimelineColours colours = timelineColours(strip().palette());
  const Case cases[] = {
      {kMarks.start, colours.startMark}, {kMarks.mix, colours.mixMark}, {kMarks.end, colours.endMark}};
  const QImage image = picture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    const int x = int(int64_t(c.frame) * w / kMarks.length);
    EXPECT_EQ(strip().xOf(c.frame), x);
    // The top and bottom rows show that the line runs the full height; two columns to the right
    // its colour must be gone.
    EXPECT_EQ(image.pixelColor(x, 0), c.colour);
    EXPECT_EQ(image.pixelColor(x, strip().height() - 1), c.colour);
    EXPECT_NE(image.pixelColor(x + 2, middle()), c.colour);
  }
  // A mark moved in its box shows where it went.
  mix().entry(0)->mixFrame = 100 * 75;
  // The mark was written straight into the entry, so the set is validated before the next picture.
  // The line goes from three quarters of the width to half of it.
  mix().posValidate();
  const QImage moved = picture();
  EXPECT_EQ(moved.pixelColor(int(int64_t(100 * 75) * w / kMarks.length), middle()), colours.mixMark);
  EXPECT_NE(moved.pixelColor(int(int64_t(kMarks.mix) * w / kMarks.length), middle()), colours.mixMark);
}

TEST_F(WaveStripTest, ClickSetsNothingAndDoubleClickPlaysFromThatSecond) {
  addEntry(kMarks);
  addEntry(kMarks);
  mix().selectEntry(1);
  const int w = strip().width();
  QTest::mouseClick(&strip(), Qt::LeftButton, {}, QPoint(w / 2, middle()));
  EXPECT_TRUE(played.empty());
  const tSongShape* e = mix().entry(1);
  EXPECT_EQ(e->startFrame, kMarks.start);
  EXPECT_EQ(e->mixFrame, kMarks.mix);
  EXPECT_EQ(e->endFrame, kMarks.end);
  EXPECT_EQ(mix().selectedIndex(), 1);
  for (const int x : {1, w / 4, w / 2, w - 1}) {
    SCOPED_TRACE(x);
    played.clear();
    QTest::mouseDClick(&strip(), Qt::LeftButton, {}, QPoint(x, middle()));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, 1);
    // Dividing before multiplying by 75 drops the part of a second: at 400 pixels, x = 399 gives
    // 199 s, frame 14925, still inside the track.
    EXPECT_EQ(played[0].second, int64_t(x) * 200 / w * 75);
  }
}

TEST_F(WaveStripTest, ShowsThePlayingPositionOfItsOwnEntryOnly) {
  addEntry(kMarks);
  addEntry(kMarks);
  mix().selectEntry(0);
  const int32_t at = 60 * 75;
  const int x = strip().xOf(at);
  const QColor playing = timelineColours(strip().palette()).playing;
  // Both entries have the same marks and length, so the column would be the same; what keeps the
  // line away is that the other entry is playing.
  mix().showPlaying(mix().entry(1), at);
  EXPECT_NE(picture().pixelColor(x, middle()), playing);
  mix().showPlaying(mix().entry(0), at);
  EXPECT_EQ(picture().pixelColor(x, middle()), playing);
  mix().showPlaying(nullptr, 0);
  EXPECT_NE(picture().pixelColor(x, middle()), playing);
}

TEST_F(WaveStripTest, APlayingLineThatMovesIsDrawnAgainOnlyWhereItLeavesAndWhereItComes) {
  addEntry(kMarks);
  mix().selectEntry(0);
  ui.Label15->window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ui.Label15->window()));
  const int32_t at = 60 * 75;
  mix().showPlaying(mix().entry(0), at);
  QCoreApplication::processEvents();
  // Logging starts after the pending events have run, so painting the first line is not counted.
  PaintLog log(strip());
  // The set player's passes: many for each pixel, a strip of 200 s being a few hundred pixels wide.
  int32_t frame = at;
  while (strip().xOf(frame + 1) == strip().xOf(at)) mix().showPlaying(mix().entry(0), ++frame);
  QCoreApplication::processEvents();
  EXPECT_TRUE(log.regions.empty()) << "the line stood on its column";

  // The loop stopped on the last frame of the old column, so one more frame moves the line by a
  // pixel. At 400 pixels, frame 4500 is on column 120, which lasts to 4537; 4538 is on 121.
  mix().showPlaying(mix().entry(0), frame + 1);
  QCoreApplication::processEvents();
  ASSERT_EQ(log.regions.size(), 1u);
  const QRegion columns = QRegion(strip().xOf(at), 0, 1, strip().height()) +
                          QRegion(strip().xOf(frame + 1), 0, 1, strip().height());
  // One paint covers both columns and nothing else. The pictures are taken after this, since
  // grabbing paints the strip too.
  EXPECT_EQ(log.regions[0], columns);
  const QColor playing = timelineColours(strip().palette()).playing;
  EXPECT_EQ(picture().pixelColor(strip().xOf(frame + 1), middle()), playing);
  EXPECT_NE(picture().pixelColor(strip().xOf(at), middle()), playing);
}

TEST_F(WaveStripTest, ShowsThePreListenBesideTheSetsPositionEachInItsColour) {
  addEntry(kMarks);
  addEntry(kMarks);
  mix().selectEntry(0);
  const int32_t playing = 60 * 75;
  const int32_t heard = 145 * 75;
  const int xPlaying = strip().xOf(playing);
  const int xHeard = strip().xOf(heard);
  ASSERT_NE(xPlaying, xHeard);
  mix().showPlaying(mix().entry(0), playing);
  mix().showPreListen(mix().entry(1), heard);
  EXPECT_EQ(strip().preListenFrame(), std::nullopt) << "another entry is heard";
  EXPECT_NE(picture().pixelColor(xHeard, middle()), timelineColours(strip().palette()).preListen);
  mix().showPreListen(mix().entry(0), heard);
  EXPECT_EQ(strip().preListenFrame(), heard);
  QImage shown = picture();
  EXPECT_EQ(shown.pixelColor(xHeard, middle()), timelineColours(strip().palette()).preListen);
  EXPECT_EQ(shown.pixelColor(xPlaying, middle()), timelineColours(strip().palette()).playing)
      << "the set's own stays";
  // Ending the pre-listen takes away its own line and leaves the playing one.
  mix().showPreListen(nullptr, 0);
  EXPECT_EQ(strip().preListenFrame(), std::nullopt);
  shown = picture();
  EXPECT_NE(shown.pixelColor(xHeard, middle()), timelineColours(strip().palette()).preListen);
  EXPECT_EQ(shown.pixelColor(xPlaying, middle()), timelineColours(strip().palette()).playing);
}

TEST_F(WaveStripTest, DoubleClickThatRemovesItsEntryMeanwhileIsSafe) {
  addEntry(kMarks);
  mix().selectEntry(0);
  // The set is emptied from within the play request, so the entry is gone before the double click
  // has been fully handled.
  whilePlaying = [this] { mix().clearSet(); };
  QTest::mouseDClick(&strip(), Qt::LeftButton, {}, QPoint(10, middle()));
  EXPECT_EQ(played.size(), 1u);
  EXPECT_FALSE(strip().isVisible());
}

}  // namespace
}  // namespace korbix::test
