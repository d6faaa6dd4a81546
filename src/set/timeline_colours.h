#pragma once

#include <QColor>

#include "set/beat_ruler.h"
#include "set/waveform_drawing.h"

class QPalette;

namespace korbix {

/// The colours of the timeline's boxes and of the strip under it, taken from the palette so that
/// they sit in a dark theme as well as in a light one. In a light palette they are the colours the
/// timeline has always had: boxes of the palette's base (white) framed and written in its text
/// colour (black), the marks pure blue, green and red. In a dark one the boxes take the dark base
/// and light text, and the marks and waveforms lighter shades of their hues, so that each still
/// stands out from the ground as much.
struct TimelineColours {
  QColor box;
  QColor frame;
  QColor text;
  QColor rule;
  QColor startMark;
  QColor mixMark;
  QColor endMark;
  QColor playing;
  QColor preListen;
  /// The envelope's line and the frame of its points; the points are filled with `box`.
  QColor envelope;
  WaveformShades entryWaveform;
  QColor stripGround;
  WaveformShades stripWaveform;
  /// The beat ticks under the boxes and in the strip.
  BeatRulerShades beats;
};

/// True when the palette's base is darker than its text: a dark theme.
bool isDarkPalette(const QPalette& palette);

TimelineColours timelineColours(const QPalette& palette);

}  // namespace korbix
