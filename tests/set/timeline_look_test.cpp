// The timeline in any theme and with any name: the boxes take the palette's colours, and their
// captions are shortened or left out as a box narrows, never cut or drawn over each other.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include "set/entry_captions.h"
#include "set/song_shape.h"
#include "set/timeline_colours.h"
#include "set_fixture.h"

namespace korbix::test {
namespace {

QPalette darkPalette() {
  QPalette p;
  p.setColor(QPalette::Base, QColor(30, 32, 36));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  p.setColor(QPalette::Window, QColor(45, 45, 48));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  return p;
}

/// Lightness apart: how well one colour reads on the other.
int contrast(const QColor& a, const QColor& b) {
  return std::abs(a.lightness() - b.lightness());
}

TEST(TimelineColoursTest, ALightPaletteKeepsTheTimelinesOwnColoursAndADarkOneTurnsThemAround) {
  const TimelineColours light =
      timelineColours(QPalette(Qt::white, QColor(239, 239, 239), Qt::white, Qt::black, QColor(160, 160, 160),
                               Qt::black, Qt::white, Qt::white, Qt::white));
  EXPECT_EQ(light.startMark, QColor(0, 0, 255));
  EXPECT_EQ(light.mixMark, QColor(0, 128, 0));
  EXPECT_EQ(light.endMark, QColor(255, 0, 0));
  EXPECT_EQ(light.entryWaveform.peak, kMutedWaveform.peak);

  const QPalette palette = darkPalette();
  EXPECT_TRUE(isDarkPalette(palette));
  const TimelineColours dark = timelineColours(palette);
  EXPECT_EQ(dark.box, palette.color(QPalette::Base));
  EXPECT_EQ(dark.text, palette.color(QPalette::Text));
  for (const QColor& mark : {dark.startMark, dark.mixMark, dark.endMark, dark.envelope, dark.playing})
    EXPECT_GT(contrast(mark, dark.box), 60) << mark.name().toStdString();
  // The waveforms lie lighter than the ground, but darker than the text over them.
  for (const QColor& shade : {dark.entryWaveform.peak, dark.entryWaveform.rms}) {
    EXPECT_GT(shade.lightness(), dark.box.lightness());
    EXPECT_LT(shade.lightness(), dark.text.lightness() - 60);
  }
  EXPECT_LT(dark.stripGround.lightness(), 80) << "the strip is no light band in a dark window";
}

using TimelineLook = SetFixture;

TEST_F(TimelineLook, AnEntryPaintsInADarkPalettesColours) {
  tSongShape* e = addEntry({750, 3000, 3000, 4500});  // 60 pixels wide
  e->setPalette(darkPalette());
  QImage image(e->size(), QImage::Format_RGB32);
  e->render(&image);
  const TimelineColours colours = timelineColours(darkPalette());
  const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
  EXPECT_EQ(at(0, 10), colours.frame);
  EXPECT_EQ(at(5, 50), colours.box);
  EXPECT_EQ(at(10, 2), colours.startMark);
  EXPECT_EQ(at(39, 2), colours.endMark);
  EXPECT_EQ(at(30, 25), colours.rule);
  EXPECT_EQ(at(17, 42), colours.envelope);
}

TEST(EntryCaptionsTest, TheHeaderIsShortenedAtItsEndOrLeftOut) {
  const QFontMetrics metrics{QFont()};
  const QString header = QStringLiteral("12: [Korbix Demo 1]   Four to the Floor");
  EXPECT_EQ(fittedHeader(metrics, header, metrics.horizontalAdvance(header)), header);
  for (const int width : {200, 120, 60}) {
    SCOPED_TRACE(width);
    const QString shown = fittedHeader(metrics, header, width);
    EXPECT_LE(metrics.horizontalAdvance(shown), width);
    if (shown.isEmpty()) continue;
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
    EXPECT_TRUE(header.startsWith(shown.chopped(1))) << shown.toStdString();
  }
  EXPECT_EQ(fittedHeader(metrics, header, metrics.horizontalAdvance(QStringLiteral("12")) - 1), QString());
}

TEST(EntryCaptionsTest, TimesAtTheirColumnsMoveApartInAWideFontAndThoseThatDoNotFitAreLeftOut) {
  const std::array<int, 3> columns{1, 51, 101};
  const struct {
    int timeWidth;
    int boxWidth;
    std::array<int, 3> placed;
  } cases[] = {
      {45, 200, {1, 51, 101}},  // each at its column
      {45, 150, {1, 51, 101}},  // the last one just fits inside the frame
      {45, 146, {1, 51, -1}},   // one pixel short: left out, not cut
      {45, 60, {1, -1, -1}},    // "00:00'000:" was the mix time cut in two
      {45, 40, {-1, -1, -1}},   // not even one fits
      {52, 200, {1, 57, 113}},  // a wider font: each after the one before it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.timeWidth << " in " << c.boxWidth);
    EXPECT_EQ(placedTimes(columns, {c.timeWidth, c.timeWidth, c.timeWidth}, c.boxWidth), c.placed);
  }
}

}  // namespace
}  // namespace korbix::test
