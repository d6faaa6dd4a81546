/*
 * Shows one track of the set across the width of a label and turns a double-click on it into
 * playback from that second. Callers push in state through showEntry, showPlaying and
 * showPreListen, which store it and ask for a repaint where one is needed; paintEvent then reads
 * it back through entry(), playingFrame() and preListenFrame(). frameAt and xOf convert between
 * pixels and track frames, and both depend on the strip's current width and the shown entry's
 * length. The shown entry is held weakly, while the playing and pre-listened ones are bare
 * pointers used only for comparison.
 */
#include "set/wave_strip.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "cdtime/cd_time.h"
#include "set/beat_ruler.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/timeline_colours.h"
#include "set/waveform_drawing.h"
#include "waveform/waveform_library.h"

namespace korbix {

// The label is both the Qt parent and the watched object: as a child the strip lies over it, and
// the filter reports its later resizes.
WaveStrip::WaveStrip(tSetMix& set, QWidget& label) : QWidget(&label), set_(set) {
  hide();
  setGeometry(label.rect());
  label.installEventFilter(this);
  setAccessibleName(QStringLiteral("Selected entry's track"));
  setAccessibleDescription(
      QStringLiteral("The whole track of the entry selected on the timeline: its waveform, "
                     "its start, mix and end marks and where it plays. A double-click plays "
                     "the set from there."));
}

// Returning false lets the label go on to handle its own events, the resize included.
bool WaveStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

// An entry may still be alive after it has left the set, so both are checked. Callers keep the
// returned pointer for as long as they use the entry.
std::shared_ptr<tSongShape> WaveStrip::entry() const {
  std::shared_ptr<tSongShape> e = entry_.lock();
  return e && e->inSet() ? e : nullptr;
}

// `playing_` is compared by address and not dereferenced, so a pointer to an entry that is gone
// does no harm here.
std::optional<int32_t> WaveStrip::playingFrame() const {
  const std::shared_ptr<tSongShape> e = entry();
  if (!e || playing_ != e.get()) return std::nullopt;
  return playingFrame_;
}

// The playing and pre-listen positions are left as they are, so their lines appear at once if the
// newly shown entry is the one they belong to.
void WaveStrip::showEntry(std::weak_ptr<tSongShape> entry) {
  entry_ = std::move(entry);
  setVisible(this->entry() != nullptr);
  update();
}

std::optional<int> WaveStrip::playingX() const {
  const std::optional<int32_t> frame = playingFrame();
  if (!frame) return std::nullopt;
  // A frame equal to the track's length maps to width(), one column past the edge, so it is held
  // to the last one.
  return std::min(xOf(*frame), width() - 1);
}

void WaveStrip::showPlaying(const tSongShape* entry, int32_t frame) {
  if (entry == playing_ && frame == playingFrame_) return;
  // Has to be read before the fields below change, or the column the line leaves would not be
  // cleared.
  const std::optional<int> before = playingX();
  playing_ = entry;
  playingFrame_ = frame;
  // The set player tells every pass, many times for each pixel the line moves by: only a line on
  // another column is drawn again, and only the columns it leaves and takes.
  const std::optional<int> after = playingX();
  if (before == after) return;
  for (const std::optional<int> x : {before, after}) {
    if (x) update(QRect(*x, 0, 1, height()));
  }
}

std::optional<int32_t> WaveStrip::preListenFrame() const {
  const std::shared_ptr<tSongShape> e = entry();
  if (!e || preListen_ != e.get()) return std::nullopt;
  return preListenFrame_;
}

void WaveStrip::showPreListen(const tSongShape* entry, int32_t frame) {
  if (entry == preListen_ && frame == preListenFrame_) return;
  const std::shared_ptr<tSongShape> shown = this->entry();
  // A repaint is needed both when the pre-listen moves on the shown entry and when it leaves it,
  // so the old pointer is tested before it is replaced.
  const bool touchesShown = shown && (entry == shown.get() || preListen_ == shown.get());
  preListen_ = entry;
  preListenFrame_ = frame;
  if (touchesShown) update();
}

int32_t WaveStrip::frameAt(int x) const {
  const std::shared_ptr<tSongShape> e = entry();
  if (!e || width() <= 0) return 0;
  const int64_t seconds = e->lengthFrames / kFramesPerSecond;
  // For 200 seconds on 800 pixels, x = 401 gives 401 * 200 / 800 = 100 seconds, which is frame
  // 7500 at 75 a second. The upper bound keeps x = 800 at second 199; a track under one second
  // gives 0.
  const int64_t second =
      std::clamp<int64_t>(int64_t(x) * seconds / width(), 0, std::max<int64_t>(seconds - 1, 0));
  return int32_t(second * kFramesPerSecond);
}

int WaveStrip::xOf(int32_t frame) const {
  const std::shared_ptr<tSongShape> e = entry();
  if (!e || e->lengthFrames <= 0) return 0;
  // Multiplied in 64 bits before dividing, as frame times width can exceed 32. Frame 7500 of 15000
  // on 800 pixels gives 400.
  return int(int64_t(frame) * width() / e->lengthFrames);
}

void WaveStrip::stripDblClick(int x) {
  const std::shared_ptr<tSongShape> e = entry();
  if (!e) return;
  const int index = set_.indexOf(e.get());
  if (index < 0) return;
  const CdFrames from(frameAt(x));
  // The set player runs its loop inside this call, during which the entry may leave the set: it is
  // not used afterwards.
  set_.playSet(index, from);
}

void WaveStrip::paintEvent(QPaintEvent* event) {
  const std::shared_ptr<tSongShape> e = entry();
  if (!e) return;
  QPainter painter(this);
  const TimelineColours colours = timelineColours(palette());
  painter.fillRect(rect(), colours.stripGround);
  if (const WaveformLibrary* library = set_.waveforms()) {
    if (const auto waveform = library->find(e->diskId.str(), e->trackNo)) {
      // The area is the whole strip even when one column is redrawn, so that the column gets the
      // same picture as in a full repaint.
      drawWaveform(painter, *waveform, rect(), event->rect().left(), event->rect().right(), colours.stripWaveform);
      if (e->lengthFrames > 0) {
        const double pixelsPerSecond = double(width()) * kFramesPerSecond / e->lengthFrames;
        drawBeatRuler(painter, waveform->beats, rect(), pixelsPerSecond, event->rect().left(), event->rect().right(),
                      colours.beats);
      }
    }
  }
  // Marks are drawn in order of the calls below, so where several share a column the later one
  // covers the earlier: the playing line hides the end mark, and the pre-listen line hides both.
  auto mark = [&](int32_t frame, const QColor& colour) {
    painter.setPen(QPen(colour, 1));
    const int x = std::min(xOf(frame), width() - 1);
    painter.drawLine(x, 0, x, height() - 1);
  };
  mark(e->startFrame, colours.startMark);
  if (e->synced() && e->lengthFrames > 0) {
    // Where a synced start was moved to, onto the beat: a dashed line beside its mark.
    QPen moved(colours.startMark, 1, Qt::DashLine);
    painter.setPen(moved);
    // The shift counts samples, so it is divided into fractions of a frame: half a sector's
    // samples add 0.5. The column is rounded from that sum, where xOf would cut it down to a whole
    // pixel.
    const double frame = e->startFrame + static_cast<double>(e->startShift().count()) / kSamplesPerSector;
    const int x = std::clamp(static_cast<int>(std::lround(frame * width() / e->lengthFrames)), 0, width() - 1);
    painter.drawLine(x, 0, x, height() - 1);
  }
  mark(e->mixFrame, colours.mixMark);
  mark(e->endFrame, colours.endMark);
  if (const std::optional<int32_t> at = playingFrame()) mark(*at, colours.playing);
  if (const std::optional<int32_t> at = preListenFrame()) mark(*at, colours.preListen);
}

void WaveStrip::mousePressEvent(QMouseEvent* event) {
  // A click sets nothing: the marks are set in the entry and in the marker boxes.
  event->accept();
}

void WaveStrip::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  stripDblClick(event->position().toPoint().x());
}

}  // namespace korbix
