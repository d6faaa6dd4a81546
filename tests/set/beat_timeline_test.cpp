// The beat on the timeline: ticks in each entry and in the strip under the timeline; a Shift-drag
// of a mark snaps to the beat, with Ctrl to the downbeat, with Alt not at all; a typed mark stays
// as typed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "device/time_values.h"
#include "known_analyses.h"
#include "set/beat_ruler.h"
#include "set/wave_strip.h"
#include "set_fixture.h"
#include "waveform/waveform_library.h"

namespace korbix::test {
namespace {

constexpr int32_t kLength = 120 * kFramesPerSecond;
// Beats every half second from 0.13 s (frame 10 is the nearest), bars from the third beat: the
// downbeats stand at 1.13 s, 3.13 s, 5.13 s and so on.
constexpr double kBpm = 120;
constexpr double kFirstBeat = 0.13;
constexpr int kFirstDownbeat = 2;

class BeatTimelineTest : public KnownAnalysesSetFixture {
 protected:
  /// An entry of a two-minute track with the beats above, its analysis arrived.
  tSongShape* beatEntry(const Marks& m, int32_t length = kLength) {
    const std::string id = known.disc(length, KnownAnalyses::grid(kBpm, kFirstBeat, length, kFirstDownbeat));
    tSongShape* added = addEntry({m.start, m.end, m.mix, length}, QStringLiteral("song"), id);
    waveforms->waitIdle();
    QCoreApplication::processEvents();
    return added;
  }
  void drag(tSongShape* e, int fromX, int y, int toX, unsigned keys) {
    e->entryMouseDown(fromX, y);
    e->entryMouseMove(fromX, y, ShiftState{ShiftState::Left | keys});
    e->entryMouseMove(toX, y, ShiftState{ShiftState::Left | keys});
    e->entryMouseUp();
    e->entryMouseMove(toX, y, ShiftState{});  // the pointer moves on with no button: the drag is over
  }
};

TEST_F(BeatTimelineTest, EntriesShowTheirPhrasesUnderTheBoxAndTheStripItsBars) {
  tSongShape* e = beatEntry({0, kLength, kLength});
  // At one pixel a second beats and bars run together: each eighth bar stands, from bar 1 at
  // 1.13 s, bar 9 at 17.13 s, bar 17 at 33.13 s.
  const QImage entry = e->grab().toImage();
  const int low = e->height() - 1;
  for (int x : {1, 17, 33}) EXPECT_EQ(entry.pixelColor(x, low), kBeatRulerShades.phrase) << x;
  for (int x : {3, 9, 25}) EXPECT_NE(entry.pixelColor(x, low), kBeatRulerShades.phrase) << x;
  EXPECT_NE(entry.pixelColor(9, low), kBeatRulerShades.downbeat) << "no bar of its own at this scale";

  // The strip shows the whole track over its width: every bar, its downbeat half as high as the
  // strip and the first of each eight bars the whole height.
  mix().selectEntry(0);
  WaveStrip& strip = *mix().strip();
  const QImage picture = strip.grab().toImage();
  const auto column = [&](double seconds) { return int(seconds * strip.width() / 120); };
  const int bottom = strip.height() - 1;
  EXPECT_EQ(picture.pixelColor(column(3.13), bottom), kBeatRulerShades.downbeat) << "bar 2";
  EXPECT_NE(picture.pixelColor(column(3.13), 0), kBeatRulerShades.downbeat) << "a bar's tick is short";
  EXPECT_EQ(picture.pixelColor(column(17.13), 0), kBeatRulerShades.phrase) << "bar 9, the whole height";
  EXPECT_NE(picture.pixelColor(column(2.13), bottom), kBeatRulerShades.downbeat) << "a beat within a bar";
}

TEST_F(BeatTimelineTest, AShiftDragOfAMarkSnapsToTheNearestBeatOrDownbeat) {
  struct Case {
    const char* what;
    unsigned keys;
    int toX;
    int32_t start;  // where the start mark, grabbed at 0, ends up
  };
  const Case cases[] = {
      {"Shift: the first beat at the grab, then 20 s on, the beat at 20.13 s", ShiftState::Shift, 20, 1510},
      {"Shift and Ctrl: the first downbeat, then 18 s on, the one at 19.13 s",
       ShiftState::Shift | ShiftState::Ctrl, 19, 1435},
      {"Shift and Alt: the second under the pointer", ShiftState::Shift | ShiftState::Alt, 20, 1500},
      {"before the first beat, the first beat", ShiftState::Shift, 0, 10},
      {"before the first downbeat, the first downbeat", ShiftState::Shift | ShiftState::Ctrl, 0, 85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mix().clearSet();
    tSongShape* e = beatEntry({0, kLength, kLength});
    drag(e, 0, 5, c.toX, c.keys);
    EXPECT_EQ(e->startFrame, c.start);
    EXPECT_EQ(ui.me1->displayText(), msfToText(framesToMSF(c.start))) << "the box follows the snapped mark";
  }
}

TEST_F(BeatTimelineTest, TheEndMarkAndThePreviousMixPointSnapToTheirOwnTracksBeats) {
  tSongShape* first = beatEntry({0, kLength, 60 * kFramesPerSecond});
  tSongShape* second = beatEntry({0, kLength - 2, 60 * kFramesPerSecond}, kLength - 2);  // a disc of its own
  // The end mark, grabbed at its second (119 s: the downbeat at 119.13 s) and taken to 101 s: the
  // downbeat at 101.13 s.
  drag(second, 119, 5, 101, ShiftState::Shift | ShiftState::Ctrl);
  EXPECT_EQ(second->endFrame, 7585);
  // The body of the second moves the first's mix point, from 60 s (the beat at 60.13 s) ten seconds
  // on: the beat at 70.13 s.
  drag(second, 5, 30, 15, ShiftState::Shift);
  EXPECT_EQ(first->mixFrame, 5260);
  EXPECT_EQ(second->x(), 70) << "the second entry starts under the first's mix point";
}

TEST_F(BeatTimelineTest, QtMouseEventsWithCtrlSnapToTheDownbeat) {
  tSongShape* e = beatEntry({0, kLength, kLength});
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 5), e->mapToGlobal(QPointF(0, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  QApplication::sendEvent(e, &press);
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 5), e->mapToGlobal(QPointF(20, 5)), Qt::NoButton,
                   Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  QApplication::sendEvent(e, &move);
  EXPECT_EQ(e->startFrame, 1435);  // the downbeat at 19.13 s
}

TEST_F(BeatTimelineTest, ATimeTypedIntoAMarkerBoxStaysAsTyped) {
  tSongShape* e = beatEntry({0, kLength, kLength});
  e->entryMouseDown(30, 40);
  ui.me1->setText(QStringLiteral("00:20'37"));  // 20.49 s: between two beats
  QTest::keyClick(ui.me1, Qt::Key_Return);
  EXPECT_EQ(e->startFrame, 20 * kFramesPerSecond + 37);
  EXPECT_EQ(ui.me1->displayText(), "00:20'37");
}

}  // namespace
}  // namespace korbix::test
