#include "set/song_shape.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "device/time_values.h"
#include "runtime/counted_scope.h"
#include "set/beat_ruler.h"
#include "set/beat_snap.h"
#include "set/entry_captions.h"
#include "set/set_mix.h"
#include "set/timeline_colours.h"
#include "set/volumes_dots.h"
#include "set/waveform_drawing.h"
#include "waveform/waveform_library.h"
#include "widgets/controls.h"

namespace korbix {

namespace {

// A fresh entry is 10 pixels wide until its length is set.
constexpr int kInitialWidth = 10;
// The three times under the header, at these x.
constexpr int kStartTimeX = 1;
constexpr int kMixTimeX = 51;
constexpr int kEndTimeX = 101;
constexpr int kHeaderY = 11;
constexpr int kFirstRuleY = 25;
constexpr int kTimesY = 27;
constexpr int kSecondRuleY = 41;
// Height of one line of text in the entry's font, enough for the 11-pixel window font.
constexpr int kTextLineHeight = 14;

}  // namespace

tSongShape::tSongShape(tSetMix& set) : QWidget(set.timeline()->content()), set_(set) {
  hide();
  setGeometry(0, (set.timeline()->height() - 10) / 2 - kHeight / 2, kInitialWidth, kHeight);
  // Moves without a button reach the entry too: they end a Shift-drag (grabX := 0).
  setMouseTracking(true);
}

tSongShape::~tSongShape() = default;

void tSongShape::setLengthFrames(int32_t frames) {
  lengthFrames = frames;
  const int seconds = frames / kFramesPerSecond;
  resize(playScale_ == 1.0 ? seconds : static_cast<int>(std::lround(seconds * playScale_)), kHeight);
}

void tSongShape::setPlayed(bool synced, double scale, SampleFrames startShift) {
  if (synced == synced_ && scale == playScale_ && startShift == startShift_) return;
  synced_ = synced;
  playScale_ = scale;
  startShift_ = startShift;
  setLengthFrames(lengthFrames);
  // The envelope's points stay at their times of the track, drawn where those times now are.
  for (tVolumesDots* dot = firstDot; dot != nullptr; dot = dot->lNext) dot->place(dot->centreX(), dot->y());
  update();
}

double tSongShape::playedStartX() const {
  return (static_cast<double>(samplesOf(CdFrames(startFrame)).count() + startShift_.count()) /
          kCdSampleRate) *
         playScale_;
}

void tSongShape::selectEntry(int index) {
  set_.selectEntry(index);
}

int tSongShape::indexInSet() const {
  return set_.indexOf(this);
}

void tSongShape::release() {
  inSet_ = false;
  if (busy_ > 0) {
    // A handler of this entry is still on the stack beneath a nested loop: leave the memory alone
    // until it has returned.
    released_ = true;
    hide();
    return;
  }
  delete this;
}

void tSongShape::updateAccessibleText() {
  const auto time = [](int32_t frames) { return msfToText(framesToMSF(frames)); };
  setAccessibleName(QStringLiteral("Entry %1: %2, %3").arg(indexInSet() + 1).arg(trackName, diskName));
  setAccessibleDescription(
      QStringLiteral("Plays from %1 of its track; the next entry starts at %2; it ends at %3. "
                     "Shift-drag moves the marks, a double-click plays the set from here.")
          .arg(time(startFrame), time(mixFrame), time(endFrame)) +
      (synced_ ? QStringLiteral(" It plays to the beat of the entry before it, its start moved by %1.")
                     .arg(startShiftText())
               : QString()));
}

// ---- painting

void tSongShape::drawWaveformUnder(QPainter& painter, const TimelineColours& colours, int fromX, int toX) const {
  const WaveformShades& shades = colours.entryWaveform;
  const WaveformLibrary* library = set_.waveforms();
  if (library == nullptr) return;
  // Inside the box's frame, one column per second from the track's start.
  const int top = kMarkStrip + 1;
  const int bottom = height() - kBoxBottomGap - 2;
  if (const auto waveform = library->find(diskId.str(), trackNo)) {
    drawWaveform(painter, *waveform, QRect(0, top, waveform->columns(), bottom - top + 1), std::max(fromX, 1),
                 std::min(toX, width() - 2), shades);
    // The beats in the gap under the box, at the box's one pixel a second.
    const QRect gap(0, height() - kBoxBottomGap + 1, width(), kBoxBottomGap - 1);
    drawBeatRuler(painter, waveform->beats, gap, 1.0, fromX, toX, colours.beats);
  } else if (const std::optional<int> percent = library->progress(diskId.str(), trackNo)) {
    painter.setPen(QPen(shades.rms, 1));
    const int done = (width() - 2) * *percent / 100;
    if (done > 0) painter.drawLine(1, bottom, done, bottom);
  }
}

void tSongShape::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const TimelineColours colours = timelineColours(palette());
  const int w = width();
  const int h = height();
  painter.setPen(QPen(colours.frame, 1));
  painter.setBrush(colours.box);
  // The box covers x 0 .. w-1 and y 10 .. h-13, as a rectangle from (0, 10) to (w, h - 12).
  if (w > 1) painter.drawRect(0, kMarkStrip, w - 1, h - kBoxBottomGap - kMarkStrip - 1);
  // A synced entry's track is drawn as long as it plays: its seconds stretched to the box.
  painter.save();
  if (playScale_ != 1.0) painter.scale(playScale_, 1.0);
  drawWaveformUnder(painter, colours, static_cast<int>(event->rect().left() / playScale_),
                    static_cast<int>(std::ceil(event->rect().right() / playScale_)));
  QPen endPen(colours.endMark, 1);
  endPen.setCosmetic(true);
  painter.setPen(endPen);
  const int endX = endFrame / kFramesPerSecond - 1;
  painter.drawLine(endX, 0, endX, h - 1);
  QPen startPen(colours.startMark, 1);
  startPen.setCosmetic(true);
  painter.setPen(startPen);
  const int startX = startFrame / kFramesPerSecond;
  painter.drawLine(startX, 0, startX, h - 1);
  painter.restore();
  if (synced_) drawSyncedStart(painter, colours);

  const QPen rulePen(colours.rule, 1);
  painter.setPen(QPen(colours.text, 1));
  drawCaptions(painter);
  painter.setPen(rulePen);
  painter.drawLine(0, kFirstRuleY, w - 1, kFirstRuleY);
  painter.drawLine(0, kSecondRuleY, w - 1, kSecondRuleY);
  drawEnvelope(*this, painter);
}

void tSongShape::drawSyncedStart(QPainter& painter, const TimelineColours& colours) const {
  // A small wedge in the mark strip pointing at the sample the start was moved to.
  const double x = playedStartX();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours.startMark);
  const QPointF wedge[3] = {{x - 3, 0}, {x + 3, 0}, {x, kMarkStrip - 2.0}};
  painter.drawPolygon(wedge, 3);
  painter.restore();
}

QString tSongShape::startShiftText() const {
  return QStringLiteral("%1%2 s")
      .arg(startShift_.count() < 0 ? QStringLiteral("-") : QStringLiteral("+"))
      .arg(std::abs(static_cast<double>(startShift_.count())) / kCdSampleRate, 0, 'f', 2);
}

void tSongShape::drawCaptions(QPainter& painter) const {
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  const QFontMetrics metrics = painter.fontMetrics();
  // Inside the frame: from its first inner column to the last.
  const QString header =
      fittedHeader(metrics,
                   QString::number(indexInSet() + 1) + (synced_ ? QStringLiteral(" Sync") : QString()) +
                       QStringLiteral(": [") + diskName + QStringLiteral("]   ") + trackName,
                   width() - 2);
  painter.drawText(QRect(1, kHeaderY, width(), kTextLineHeight), flags, header);
  const std::array<QString, 3> times{msfToText(framesToMSF(startFrame)), msfToText(framesToMSF(mixFrame)),
                                     msfToText(framesToMSF(endFrame))};
  std::array<int, 3> widths{};
  for (size_t i = 0; i < times.size(); ++i) widths[i] = metrics.horizontalAdvance(times[i]);
  const std::array<int, 3> at = placedTimes({kStartTimeX, kMixTimeX, kEndTimeX}, widths, width());
  for (size_t i = 0; i < times.size(); ++i) {
    if (at[i] >= 0) painter.drawText(QRect(at[i], kTimesY, widths[i] + 1, kTextLineHeight), flags, times[i]);
  }
}

// ---- mouse

void tSongShape::entryMouseDown(int x, int y) {
  selectEntry(indexInSet());
  raise();  // drawn over any entry it overlaps
  const int endX = endFrame / kFramesPerSecond;
  const int startX = startFrame / kFramesPerSecond;
  if (y > kMarkStrip) {
    editMode = emPrevMix;
  } else if (endX - kGrabReach < x && x < endX + kGrabReach) {
    editMode = emEnd;  // tested first: where the zones overlap the end mark wins
  } else if (startX - kGrabReach < x && x < startX + kGrabReach) {
    editMode = emStart;
  } else {
    editMode = emNone;
  }
  pressX = x;
}

void tSongShape::entryMouseMove(int x, int y, ShiftState shift) {
  (void)y;
  const std::optional<Snap> snap = dragSnap(shift);
  if (!snap) {
    grabX = 0;
    return;
  }
  tSetMix& mix = set_;
  const int c = mix.indexOf(this);
  if (c < 0) return;
  if (grabX == 0) grabX = x;
  int lo = 0;
  int hi = 0;
  if (c > 0) {
    const tSongShape* prev = mix.entry(c - 1);
    lo = prev->x();
    hi = prev->x() + prev->width();
  }
  // In the timeline's pixels; a synced box's own are stretched to it.
  int f = this->x() + static_cast<int>(std::lround((x - grabX) * playScale_));
  if (f < lo) f = lo;
  if (f > hi) f = hi;

  switch (editMode) {
    case emPrevMix: {
      if (c == 0) return;
      if (x != pressX) selectEntry(c - 1);
      tSongShape* p = mix.entry(c - 1);
      int32_t l = static_cast<int32_t>(std::lround((f - p->x()) / p->playScale())) * kFramesPerSecond;
      if (l < p->startFrame) l = p->startFrame;
      keepFrames(p->mixFrame, l);
      p->mixFrame = snappedWithin(p->beats().get(), p->mixFrame, *snap, p->startFrame, p->lengthFrames);
      if (p->endFrame <= p->mixFrame) p->endFrame = p->mixFrame;
      mix.posValidate();
      return;
    }
    case emStart:
      if (x < 0 || x > endFrame / kFramesPerSecond) return;
      keepFrames(startFrame, x * kFramesPerSecond);
      startFrame = snappedWithin(beats().get(), startFrame, *snap, 0, endFrame);
      if (x != pressX) selectEntry(c);
      repaint();
      return;
    case emEnd:
      if (x < mixFrame / kFramesPerSecond || x > lengthFrames / kFramesPerSecond) return;
      keepFrames(endFrame, x * kFramesPerSecond);
      endFrame = snappedWithin(beats().get(), endFrame, *snap, mixFrame, lengthFrames);
      if (x != pressX) selectEntry(c);
      repaint();
      return;
    default:
      return;
  }
}

std::shared_ptr<const TrackBeats> tSongShape::beats() const {
  const WaveformLibrary* library = set_.waveforms();
  if (library == nullptr) return nullptr;
  std::shared_ptr<const TrackWaveform> waveform = library->find(diskId.str(), trackNo);
  if (!waveform) return nullptr;
  return std::shared_ptr<const TrackBeats>(waveform, &waveform->beats);
}

void tSongShape::entryMouseUp() {
  set_.posValidate();
}

void tSongShape::entryDblClick() {
  const int index = indexInSet();
  if (index < 0) return;
  set_.playSet(index, CdFrames(pressX * kFramesPerSecond));
}

QPoint tSongShape::trackPoint(const QMouseEvent& event) const {
  const QPointF p = event.position();
  return QPoint(static_cast<int>(std::floor(p.x() / playScale_)), static_cast<int>(p.y()));
}

void tSongShape::mousePressEvent(QMouseEvent* event) {
  const QPoint p = trackPoint(*event);
  entryMouseDown(p.x(), p.y());
  event->accept();
}

void tSongShape::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = trackPoint(*event);
  entryMouseMove(p.x(), p.y(), ShiftState::of(*event));
  event->accept();
}

void tSongShape::mouseReleaseEvent(QMouseEvent* event) {
  entryMouseUp();
  event->accept();
}

void tSongShape::mouseDoubleClickEvent(QMouseEvent* event) {
  {
    // The set player runs its loop inside this call; meanwhile the user may remove this very entry.
    // The guard keeps its memory until the handler is done.
    const CountedScope guard(busy_);
    const QPoint p = trackPoint(*event);
    entryMouseDown(p.x(), p.y());
    entryDblClick();
  }
  event->accept();
  if (busy_ == 0 && released_) deleteLater();
}

}  // namespace korbix
