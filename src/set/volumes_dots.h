#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

#include "engine/envelope.h"
#include "widgets/shift_state.h"

class QPainter;

namespace korbix {

class tSongShape;
class VolumeChannels;

/// One point of an entry's volume envelope: a small blue square with a white dot inside its entry,
/// at a time (its centre x, one pixel per second of track) and a level (65 - top: top 40 is level 25,
/// full volume; top 65 is level 0). The entry owns its points as Qt children; the chain through
/// `lPrev` and `lNext` runs from the entry's `firstDot` to its `lastDot`.
class tVolumesDots : public QWidget {
  Q_OBJECT
 public:
  /// The point's size in pixels. Its centre is left + kWidth / 2, and the envelope line runs through
  /// top + 2, so an odd 5-pixel square puts the line through the middle of the dot.
  static constexpr int kWidth = 5;
  static constexpr int kHeight = 5;
  /// Tops of the band a drag keeps a point in: level 25 at 40, level 0 at 65.
  static constexpr int kTopFullVolume = 40;
  static constexpr int kTopSilent = 65;

  explicit tVolumesDots(tSongShape* entry);

  tVolumesDots* lPrev = nullptr;
  tVolumesDots* lNext = nullptr;
  /// x inside the point where the current drag took hold; -1 while no drag is under way.
  int32_t grabX = 0;
  int32_t grabY = 0;

  /// Its time: the centre's x in the track's pixels, one a second. On a synced entry's box, which
  /// is as long as it plays, the point stands where that second is drawn (shownCentreX).
  int32_t centreX() const { return trackCentreX_; }
  int32_t shownCentreX() const { return x() + kWidth / 2; }
  /// Places the point at `trackCentreX` of its track and `top`, on its entry's box as it is drawn.
  void place(int32_t trackCentreX, int top);
  int32_t level() const { return kTopSilent - y(); }

  /// Tells a screen reader which point this is and where it stands: its time in the track and how
  /// loud the envelope plays there.
  void updateAccessibleText();

  /// A move at (x, y) inside the point with the modifier state `shift`: drags the point with the left
  /// button alone, the first and last points only up and down, never past a neighbour.
  void dotsMouseMove(int x, int y, ShiftState shift);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  tSongShape* entry_;
  int32_t trackCentreX_ = kWidth / 2;
};

/// Appends a point at centre x and `level` to the end of `entry`'s chain, placed as placedDot says.
/// `owner` is the entry in every use.
tVolumesDots* addDot(tSongShape* owner, tSongShape* entry, int32_t x, int32_t level);

/// Where a point asked for at centre x and `level` ends up: as asked, not bounded to the band (a set
/// file's values are shown as stored until the point is dragged), but for values no track can have,
/// which are held within a million pixels, so that the widget geometry and the x * 75 of the
/// envelope stay far from overflowing. The one rule by which loading a set may change its values.
struct DotPlace {
  int32_t x = 0;
  int32_t level = 0;
  bool operator==(const DotPlace&) const = default;
};
DotPlace placedDot(int32_t x, int32_t level);

/// Draws the polyline through the entry's points, in chain order, with a blue pen.
void drawEnvelope(const tSongShape& entry, QPainter& painter);

/// The channel level the envelope sends at position `p` (frames from the start of the entry's
/// track): 1 to 255, or none (position 0, no points, or a result of 0 or less or above 255, which
/// leave the channel as it is). Computed in 80-bit extended precision, step by step in the
/// envelope's order, so that level 25 gives exactly 255.
std::optional<int32_t> envelopeChannelLevel(const tSongShape& entry, int32_t p);

/// Sets volume channel `channel` (0 = CD1, 1 = CD2) to the envelope's level at `p`, when it sends one.
void applyEnvelope(VolumeChannels& volumes, const tSongShape& entry, int channel, int32_t p);

/// The level at which an entry begins when it starts at `p`: as envelopeChannelLevel, but at position
/// 0 too, and a result below 1 is 0 (silence) rather than nothing. None without points, or when the
/// result is above 255.
std::optional<int32_t> envelopeStartLevel(const tSongShape& entry, int32_t p);

/// The entry's envelope as the engine follows it; none without points or with more than it holds.
std::optional<Envelope> followedEnvelope(const tSongShape& entry);

/// Sets channel `channel` to the level at which the entry begins at `p` (envelopeStartLevel): the
/// preset before an entry starts and its first write, so that the envelope governs from its first
/// sample.
void applyEnvelopeStart(VolumeChannels& volumes, const tSongShape& entry, int channel, int32_t p);

}  // namespace korbix
