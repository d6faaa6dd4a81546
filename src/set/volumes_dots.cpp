#include "set/volumes_dots.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "device/time_values.h"
#include "device/volume_channels.h"
#include "device/volume_decibels.h"
#include "set/song_shape.h"
#include "set/timeline_colours.h"

namespace korbix {

namespace {

// A point's place is kept within this many pixels of its entry: over eleven days of track either way.
constexpr int64_t kMaxDotCoordinate = 1'000'000;

/// The entry's points in chain order.
std::vector<EnvelopePoint> pointsOf(const tSongShape& entry) {
  std::vector<EnvelopePoint> points;
  for (const tVolumesDots* d = entry.firstDot; d != nullptr; d = d->lNext)
    points.push_back({d->centreX(), d->level()});
  return points;
}

/// How loud the envelope plays at a point of `level`, by the envelope's own rule for the channel
/// level it sends.
QString loudnessText(int32_t level) {
  const EnvelopePoint point{0, level};
  if (const std::optional<int32_t> sent = envelopeSentLevel(&point, 1, 1)) return levelDecibelsText(*sent);
  // Only a set file holds a point outside the band; it sends nothing there.
  return level <= 0 ? levelDecibelsText(0) : QStringLiteral("level %1, above full volume").arg(level);
}

}  // namespace

void tVolumesDots::updateAccessibleText() {
  int number = 1;
  for (const tVolumesDots* d = lPrev; d != nullptr; d = d->lPrev) ++number;
  setAccessibleName(QStringLiteral("Volume point %1").arg(number));
  setAccessibleDescription(
      QStringLiteral("At %1 of the track, %2. Drag it to shape the fade.")
          .arg(msfToText(framesToMSF(centreX() * kFramesPerSecond)), loudnessText(level())));
}

tVolumesDots::tVolumesDots(tSongShape* entry) : QWidget(entry), entry_(entry) {
  resize(kWidth, kHeight);
  setCursor(Qt::CrossCursor);
  // Moves without a button reach the point too: they end a drag (grabX := -1), as a move with
  // anything but the left button alone must.
  setMouseTracking(true);
}

void tVolumesDots::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TimelineColours colours = timelineColours(palette());
  painter.fillRect(rect(), colours.envelope);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.box);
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
  const double scale = entry_->playScale();
  trackCentreX_ = scale == 1.0 ? left + kHalf : static_cast<int32_t>(std::lround((left + kHalf) / scale));
  updateAccessibleText();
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
  const DotPlace placed = placedDot(x, level);
  dot->place(placed.x, tVolumesDots::kTopSilent - placed.level);
  dot->show();
  entry->lastDot = dot;
  dot->updateAccessibleText();
  return dot;
}

void tVolumesDots::place(int32_t trackCentreX, int top) {
  trackCentreX_ = trackCentreX;
  const double scale = entry_->playScale();
  const int64_t shown = scale == 1.0 ? trackCentreX : std::llround(trackCentreX * scale);
  move(static_cast<int>(std::clamp<int64_t>(shown, -kMaxDotCoordinate, kMaxDotCoordinate)) - kWidth / 2, top);
}

DotPlace placedDot(int32_t x, int32_t level) {
  const auto held = [](int64_t v) { return std::clamp<int64_t>(v, -kMaxDotCoordinate, kMaxDotCoordinate); };
  const int64_t left = held(int64_t{x} - tVolumesDots::kWidth / 2);
  const int64_t top = held(int64_t{tVolumesDots::kTopSilent} - level);
  return {static_cast<int32_t>(left + tVolumesDots::kWidth / 2),
          static_cast<int32_t>(tVolumesDots::kTopSilent - top)};
}

void drawEnvelope(const tSongShape& entry, QPainter& painter) {
  QPolygon line;
  for (const tVolumesDots* dot = entry.firstDot; dot != nullptr; dot = dot->lNext) {
    line << QPoint(dot->shownCentreX(), dot->y() + 2);
  }
  if (line.isEmpty()) return;
  painter.setPen(QPen(timelineColours(entry.palette()).envelope, 1));
  painter.drawPolyline(line);
  // The points themselves are child widgets, painted over the line by Qt.
}

std::optional<int32_t> envelopeChannelLevel(const tSongShape& entry, int32_t p) {
  const std::vector<EnvelopePoint> points = pointsOf(entry);
  return envelopeSentLevel(points.data(), points.size(), p);
}

std::optional<int32_t> envelopeStartLevel(const tSongShape& entry, int32_t p) {
  const std::vector<EnvelopePoint> points = pointsOf(entry);
  const std::optional<long double> v = envelopeValue(points.data(), points.size(), p);
  if (!v || std::isnan(*v)) return std::nullopt;
  // A fade-in from silence must begin silent: the channel may still stand at full volume from
  // whatever played on it before.
  if (*v < 1.0L) return 0;
  return sentLevel(*v);
}

std::optional<Envelope> followedEnvelope(const tSongShape& entry) {
  const std::vector<EnvelopePoint> points = pointsOf(entry);
  if (points.empty() || points.size() > Envelope::kMostPoints) return std::nullopt;
  Envelope envelope;
  std::copy(points.begin(), points.end(), envelope.points.begin());
  envelope.count = points.size();
  return envelope;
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
