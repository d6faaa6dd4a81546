#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace korbix {

struct TrackBeats;

/// The shades of a beat ruler: beats, downbeats (the first beat of a bar), and phrases (the first
/// bar of eight) with their numbers.
struct BeatRulerShades {
  QColor beat;
  QColor downbeat;
  QColor phrase;
};
/// On a light palette (the timeline's colours take a dark one's from its text).
inline const BeatRulerShades kBeatRulerShades{QColor(150, 150, 150), QColor(90, 90, 90), QColor(40, 40, 110)};

/// Draws a track's beats as ticks rising from the bottom of `area`, the track's start at its left
/// edge, `pixelsPerSecond` apart: every beat where beats stand far enough apart to be told, else
/// every bar, else every eight or sixteen bars; downbeats taller and darker than beats, the first
/// bar of each phrase of eight the whole height of the area, and the bar numbers every eight or
/// sixteen bars where they fit. Only the pixel columns from `fromX` to `toX` are drawn.
void drawBeatRuler(QPainter& painter, const TrackBeats& beats, const QRect& area, double pixelsPerSecond, int fromX,
                   int toX, const BeatRulerShades& shades);

}  // namespace korbix
