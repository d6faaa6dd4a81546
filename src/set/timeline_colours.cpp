#include "set/timeline_colours.h"

#include <QPalette>

namespace korbix {

namespace {

/// `from` moved `share` (0 to 1) of the way to `to`.
QColor blend(const QColor& from, const QColor& to, double share) {
  const auto mix = [share](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// The light theme's own shades, pale enough that the entry's text, marks, envelope line and points
// stay readable over them; the strip's stronger, as nothing but the marks lies over it.
const QColor kLightStripGround(244, 247, 252);
const WaveformShades kLightStripWaveform{QColor(150, 170, 205), QColor(90, 115, 165)};

}  // namespace

bool isDarkPalette(const QPalette& palette) {
  return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

TimelineColours timelineColours(const QPalette& palette) {
  TimelineColours c;
  c.box = palette.color(QPalette::Base);
  c.frame = palette.color(QPalette::Text);
  c.text = c.frame;
  c.rule = blend(c.box, c.text, 0.5);
  c.playing = c.text;
  c.preListen = QColor(230, 120, 0);
  c.endMark = QColor(255, 0, 0);
  if (!isDarkPalette(palette)) {
    c.startMark = QColor(0, 0, 255);
    c.mixMark = QColor(0, 128, 0);
    c.envelope = c.startMark;
    c.entryWaveform = kMutedWaveform;
    c.stripGround = kLightStripGround;
    c.stripWaveform = kLightStripWaveform;
    c.beats = kBeatRulerShades;
    return c;
  }
  c.startMark = QColor(110, 150, 255);
  c.mixMark = QColor(70, 200, 90);
  c.envelope = c.startMark;
  // The same hues, laid over the dark ground as thinly as the light ones over white.
  c.entryWaveform = {blend(c.box, kMutedWaveform.peak, 0.30), blend(c.box, kMutedWaveform.rms, 0.50)};
  c.stripGround = blend(c.box, kLightStripGround, 0.08);
  c.stripWaveform = {blend(c.box, kLightStripWaveform.peak, 0.50),
                     blend(c.box, kLightStripWaveform.rms, 0.80)};
  // The light theme's greys stand as far from the dark ground in the text's tone; the phrases'
  // blue lightened as the marks' are.
  c.beats = {blend(c.box, c.text, 0.45), blend(c.box, c.text, 0.7), QColor(150, 160, 255)};
  return c;
}

}  // namespace korbix
