#include "set/volumes_dots.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "device/time_values.h"
#include "device/volume_channels.h"
#include "set/song_shape.h"

namespace korbix {

namespace {

// The factor from an envelope level (0..25) to a channel level (0..255). Written as a long double
// literal so that it is rounded to the 64-bit significand: 25 * 10.2L is exactly 255, while the
// double 10.2 would give 254.99999999999997 and truncate to 254.
constexpr long double kLevelToVolume = 10.2L;
// Added to a segment's length in frames before dividing by it: keeps the divisor positive when two
// points share an x, and is why a fade does not quite reach the next point's level at its centre.
constexpr int64_t kSegmentSlack = 74;
// Results are truncated to an int; values from a hostile set file are clamped first so that the
// conversion stays defined (anything this far out is outside 1..255 and never sent anyway).
constexpr long double kResultLimit = 1e9L;
// A point's place is kept within this many pixels of its entry: over eleven days of track either way.
constexpr int64_t kMaxDotCoordinate = 1'000'000;

constexpr int32_t kMaxChannelLevel = 255;

std::optional<int32_t> sent(long double v) {
  if (std::isnan(v)) return std::nullopt;
  const auto level = static_cast<int32_t>(std::clamp(v, -kResultLimit, kResultLimit));  // toward zero
  if (level <= 0 || level > kMaxChannelLevel) return std::nullopt;
  return level;
}

}  // namespace

tVolumesDots::tVolumesDots(tSongShape* entry) : QWidget(entry), entry_(entry) {
  resize(kWidth, kHeight);
  setCursor(Qt::CrossCursor);
  // Moves without a button reach the point too: they end a drag (grabX := -1), as a move with
  // anything but the left button alone must.
  setMouseTracking(true);
}

void tVolumesDots::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 255));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void tVolumesDots::mousePressEvent(QMouseEvent* event) {
  // Taken here, so that the press does not fall through to the entry (which would pick a mark) and
  // the moves of the drag keep coming to this point while the button is held.
  event->accept();
}

void tVolumesDots::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
}

void tVolumesDots::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  dotsMouseMove(p.x(), p.y(), ShiftState::of(*event));
}

void tVolumesDots::dotsMouseMove(int mx, int my, ShiftState shift) {
  if (!shift.is(ShiftState::Left)) {
    grabX = -1;
    return;
  }
  if (grabX == -1) {
    grabX = mx;
    grabY = my;
  }
  if (grabX == -1) return;
  constexpr int kHalf = kWidth / 2;
  int left = mx + x() - grabX;
  if (left < -kHalf) left = -kHalf;
  if (lPrev == nullptr) {
    left = -kHalf;
  } else if (left < lPrev->x()) {
    left = lPrev->x();
  }
  if (lNext == nullptr) {
    left = entry_->width() - kHalf;
  } else if (left > lNext->x()) {
    left = lNext->x();
  }
  const int top = std::clamp(my + y() - grabY, kTopFullVolume, kTopSilent);
  move(left, top);
  entry_->repaint();
}

tVolumesDots* addDot(tSongShape* owner, tSongShape* entry, int32_t x, int32_t level) {
  auto* dot = new tVolumesDots(owner);  // owned by the entry, destroyed with it
  if (entry->firstDot == nullptr) {
    entry->firstDot = dot;
    entry->lastDot = nullptr;
  }
  dot->lPrev = entry->lastDot;
  if (dot->lPrev != nullptr) dot->lPrev->lNext = dot;
  dot->lNext = nullptr;
  // Not bounded to the band on purpose: a set file's values are shown as stored until the point is
  // dragged. Only values no track can have are held within kMaxDotCoordinate, so that the widget
  // geometry and the x * 75 of the envelope stay far from overflowing.
  const auto place = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -kMaxDotCoordinate, kMaxDotCoordinate));
  };
  dot->move(place(int64_t{x} - tVolumesDots::kWidth / 2), place(int64_t{tVolumesDots::kTopSilent} - level));
  dot->show();
  entry->lastDot = dot;
  return dot;
}

void drawEnvelope(const tSongShape& entry, QPainter& painter) {
  QPolygon line;
  for (const tVolumesDots* dot = entry.firstDot; dot != nullptr; dot = dot->lNext) {
    line << QPoint(dot->centreX(), dot->y() + 2);
  }
  if (line.isEmpty()) return;
  painter.setPen(QPen(QColor(0, 0, 255), 1));
  painter.drawPolyline(line);
  // The points themselves are child widgets, painted over the line by Qt.
}

namespace {

/// The envelope's value at position `p` on the channel scale, before it is truncated: none when the
/// entry has no points.
std::optional<long double> envelopeValue(const tSongShape& entry, int32_t p) {
  const tVolumesDots* a = entry.firstDot;
  if (a == nullptr) return std::nullopt;
  // Frames are computed in 64 bits: a point's x from a set file may be anything, and x * 75 must not
  // overflow. Within any real track the results are those of 32-bit arithmetic.
  const int64_t pos = p;
  for (const tVolumesDots* b = a->lNext; b != nullptr; a = b, b = b->lNext) {
    const int64_t x0 = int64_t{a->centreX()} * kFramesPerSecond;
    const int64_t x1 = int64_t{b->centreX()} * kFramesPerSecond;
    if (pos > x1 && pos > x0 + kFramesPerSecond) continue;
    const long double dL = static_cast<long double>(b->level() - a->level());
    const long double slope = dL / static_cast<long double>(x1 - x0 + kSegmentSlack);
    return (slope * static_cast<long double>(pos - x0) + static_cast<long double>(a->level())) *
           kLevelToVolume;
  }
  // Past the last point: the envelope holds its last level, as a fader left where it ends. `a` is
  // the last point here.
  return static_cast<long double>(a->level()) * kLevelToVolume;
}

}  // namespace

std::optional<int32_t> envelopeChannelLevel(const tSongShape& entry, int32_t p) {
  if (p == 0) return std::nullopt;
  const std::optional<long double> v = envelopeValue(entry, p);
  if (!v) return std::nullopt;
  return sent(*v);
}

std::optional<int32_t> envelopeStartLevel(const tSongShape& entry, int32_t p) {
  const std::optional<long double> v = envelopeValue(entry, p);
  if (!v || std::isnan(*v)) return std::nullopt;
  // A fade-in from silence must begin silent: the channel may still stand at full volume from
  // whatever played on it before.
  if (*v < 1.0L) return 0;
  return sent(*v);
}

void applyEnvelope(VolumeChannels& volumes, const tSongShape& entry, int channel, int32_t p) {
  const std::optional<int32_t> v = envelopeChannelLevel(entry, p);
  if (!v) return;
  volumes.setChannelLevel(channel, *v);
}

void applyEnvelopeStart(VolumeChannels& volumes, const tSongShape& entry, int channel, int32_t p) {
  const std::optional<int32_t> v = envelopeStartLevel(entry, p);
  if (!v) return;
  volumes.setChannelLevel(channel, *v);
}

}  // namespace korbix
