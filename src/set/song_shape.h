#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "cdtime/positions.h"
#include "set/short_string.h"
#include "widgets/shift_state.h"

class QPainter;

namespace korbix {

struct TimelineColours;

class tSetMix;
class tVolumesDots;
struct TrackBeats;

/// What a Shift-drag on an entry edits, picked by where the press landed.
enum EditMode : uint8_t { emNone = 0, emPrevMix = 1, emStart = 2, emEnd = 3 };

/// One track of the set, and the box that shows it on the timeline at one pixel per second: which
/// disk and track, its length, where it starts and ends playing and its mix point (where the next
/// entry starts), all in frames from the start of the track. Owns its ten envelope points.
///
/// The set owns its entries (through shared pointers, see tSetMix); the widget lives on the
/// timeline's content.
class tSongShape : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 80;
  /// The mark strip above the box: y 0 to 10. A press at y 10 or above grabs a mark.
  static constexpr int kMarkStrip = 10;
  /// The box spans y 10 to height - 12.
  static constexpr int kBoxBottomGap = 12;
  /// A mark is grabbed within 2 pixels either side of its whole second.
  static constexpr int kGrabReach = 3;

  /// An entry of `set`, on the set's timeline, 10 pixels wide, centred in the timeline's height, not
  /// yet shown: the set's Add places it. The set outlives its entries.
  explicit tSongShape(tSetMix& set);
  ~tSongShape() override;

  int32_t pressX = 0;
  ShortString diskId;
  QString diskName;
  int32_t trackNo = 0;
  QString trackName;
  int32_t lengthFrames = 0;
  int32_t startFrame = 0;
  int32_t endFrame = 0;
  int32_t mixFrame = 0;
  uint8_t editMode = emNone;
  tVolumesDots* firstDot = nullptr;
  tVolumesDots* lastDot = nullptr;
  /// Drag origin of a Shift-drag; 0 while none is under way.
  int32_t grabX = 0;
  /// Marked "Sync": it plays to the beat of the entry before it (see EntryPlan). Kept beside the
  /// set file, in its sync file.
  bool sync = false;

  /// lengthFrames := frames; the width follows at one pixel per whole second of playing time.
  void setLengthFrames(int32_t frames);
  /// How its set plays it (set by the set's layout): `scale` pixels per second of its track (1 at
  /// the disc's speed; a synced entry is as long as it plays), and, when synced, how far its start
  /// was moved onto the beat. The box is drawn to it.
  void setPlayed(bool synced, double scale, SampleFrames startShift);
  double playScale() const { return playScale_; }
  /// Marked "Sync" and matched to the entry before it, as its set lays it out.
  bool synced() const { return synced_; }
  /// How far its start moved onto the beat of the entry before it (0 unless synced).
  SampleFrames startShift() const { return startShift_; }
  /// Its start as its set plays it, in pixels of the box: the start mark, or where a synced entry's
  /// start was moved.
  double playedStartX() const;
  /// Makes entry `index` of the set (not necessarily this one) the selected entry.
  void selectEntry(int index);

  /// Tells a screen reader what the box shows: which entry of the set it is and its track as the
  /// name, its marks as the description. The set calls it whenever it lays its entries out or renames them.
  void updateAccessibleText();
  /// The beats of the entry's track, once its analysis has arrived; nullptr before.
  std::shared_ptr<const TrackBeats> beats() const;

  /// True while the entry belongs to the set; false from the moment it leaves it (even if a caller
  /// still holds it for the rest of a pass).
  bool inSet() const { return inSet_; }

  /// Called by the set when its owning pointer lets the entry go: deletes it now, or, when one of the
  /// entry's own handlers is still running beneath (a double-click that started the set player),
  /// once that handler has returned. Nobody else calls it.
  void release();

  // The mouse handlers, in the entry's pixels; the Qt events call them. A Shift-drag moves a mark
  // as a whole second under the pointer, then onto the nearest beat of the track (with Ctrl, the
  // nearest downbeat; with Alt, nowhere but there); see dragSnap.
  void entryMouseDown(int x, int y);
  void entryMouseMove(int x, int y, ShiftState shift);
  void entryMouseUp();
  void entryDblClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  friend class tSetMix;
  /// Where a mouse event is, in the pixels of the track (one a second): a synced box is stretched.
  QPoint trackPoint(const QMouseEvent& event) const;
  /// This entry's position in the set, -1 when it is in none.
  int indexInSet() const;
  /// The track's waveform in the box, beneath everything else, its beats under the box, and how
  /// far its analysis has come while it runs; within the pixel columns `fromX` to `toX`.
  void drawWaveformUnder(QPainter& painter, const TimelineColours& colours, int fromX, int toX) const;
  /// The header and the three times, each where it fits whole, or left out.
  void drawCaptions(QPainter& painter) const;
  /// Where a synced entry's start was moved to: a wedge over its start.
  void drawSyncedStart(QPainter& painter, const TimelineColours& colours) const;
  /// How far a synced entry's start was moved: "+0.12 s".
  QString startShiftText() const;

  tSetMix& set_;
  bool synced_ = false;
  double playScale_ = 1.0;
  SampleFrames startShift_{0};
  bool inSet_ = false;
  /// How many of this entry's own handlers are running now (nested through the player's loop).
  int busy_ = 0;
  bool released_ = false;
};

}  // namespace korbix
