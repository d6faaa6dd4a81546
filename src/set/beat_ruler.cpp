#include "set/beat_ruler.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <array>

#include "beats/track_beats.h"
#include "cdtime/cd_time.h"

namespace korbix {

namespace {

// Ticks closer than this many pixels merge into a grey band: a coarser level is drawn instead.
constexpr double kFewestPixelsApart = 4;
// The levels a ruler can show, in beats: a beat, a bar, eight bars (a phrase), sixteen bars.
constexpr int kBarBeats = kBeatsPerBar;
constexpr int kPhraseBars = 8;
constexpr std::array<int, 4> kLevels = {1, kBarBeats, kPhraseBars * kBarBeats, 2 * kPhraseBars * kBarBeats};
// A beat's tick is this share of the area's height, a downbeat's this share; a phrase's the whole.
constexpr double kBeatTickShare = 0.25;
constexpr double kDownbeatTickShare = 0.5;
// Bar numbers are this many pixels high, and stand this far right of their tick.
constexpr int kNumberPixels = 7;
constexpr int kNumberGap = 1;

/// The beats a step of the ruler, the finest that stands far enough apart; 0 when even the
/// coarsest does not.
int levelFor(double pixelsPerBeat, double apart) {
  for (int level : kLevels)
    if (pixelsPerBeat * level >= apart) return level;
  return 0;
}

}  // namespace

void drawBeatRuler(QPainter& painter, const TrackBeats& beats, const QRect& area, double pixelsPerSecond, int fromX,
                   int toX, const BeatRulerShades& shades) {
  if (!beats.hasBeat() || area.height() <= 0) return;
  const double pixelsPerBeat = pixelsPerSecond * 60 / beats.bpm;
  const int step = levelFor(pixelsPerBeat, kFewestPixelsApart);
  if (step == 0) return;
  QFont small = painter.font();
  small.setPixelSize(kNumberPixels);
  const QFontMetrics metrics(small);
  // Numbers every eight bars, or sixteen, where one stands clear of the next.
  const double numberRoom = metrics.horizontalAdvance(QStringLiteral("000")) + 2 * kNumberGap;
  const int phraseBeats = kPhraseBars * kBarBeats;
  const int numbered = pixelsPerBeat * phraseBeats >= numberRoom       ? phraseBeats
                       : pixelsPerBeat * 2 * phraseBeats >= numberRoom ? 2 * phraseBeats
                                                                       : 0;
  const int bottom = area.bottom();
  painter.save();
  painter.setFont(small);
  for (size_t i = 0; i < beats.beats.size(); ++i) {
    const bool downbeat = beats.isDownbeat(i);
    const int bar = beats.barOf(i);
    const int inBeats = downbeat ? (bar - 1) * kBarBeats : -1;
    // Below a beat's level, only downbeats on the level's step are drawn.
    if (step > 1 && (inBeats < 0 || inBeats % step != 0)) continue;
    const int x = area.left() + int(double(beats.beats[i].count()) / kCdSampleRate * pixelsPerSecond);
    // A number reaches right of its tick: a tick a little left of the columns drawn may show one.
    if (x < fromX - numberRoom || x > toX) continue;
    const bool phrase = downbeat && (bar - 1) % kPhraseBars == 0;
    const double share = phrase ? 1.0 : downbeat ? kDownbeatTickShare : kBeatTickShare;
    painter.setPen(QPen(phrase ? shades.phrase : downbeat ? shades.downbeat : shades.beat, 1));
    painter.drawLine(x, bottom, x, bottom - int(share * (area.height() - 1)));
    if (numbered > 0 && inBeats >= 0 && inBeats % numbered == 0) {
      painter.setPen(QPen(shades.phrase, 1));
      painter.drawText(QRect(x + kNumberGap, area.top(), metrics.horizontalAdvance(QString::number(bar)) + 1,
                             area.height()),
                       Qt::AlignLeft | Qt::AlignTop, QString::number(bar));
    }
  }
  painter.restore();
}

}  // namespace korbix
