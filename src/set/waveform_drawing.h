#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace korbix {

struct TrackWaveform;

/// The two shades of a waveform: the peaks, and the RMS level drawn over them.
struct WaveformShades {
  QColor peak;
  QColor rms;
};

/// Pale enough that the entry's text, marks, envelope line and points stay readable over it.
inline const WaveformShades kMutedWaveform{QColor(212, 221, 236), QColor(176, 191, 217)};

/// Draws `waveform` spread over `area`, symmetric about its middle: each pixel column shows the
/// loudest of the waveform's columns that fall on it (at one column per pixel, exactly its own).
/// Only the pixel columns from `fromX` to `toX` (inclusive, clipped to the area) are drawn.
void drawWaveform(QPainter& painter, const TrackWaveform& waveform, const QRect& area, int fromX, int toX,
                  const WaveformShades& shades);

}  // namespace korbix
