#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

namespace korbix {

class tSetMix;
class tSongShape;

/// The selected entry's whole track in the strip under the timeline, zoomed to the strip's width:
/// its waveform and beats, its start, mix and end marks as lines, and the playing position while the set (or
/// the marker boxes' pre-listen, which is the set playing) plays that entry. It covers the label it
/// lies on, whose text shows again when no entry is selected. A click sets nothing (the marks keep
/// their own editors); a double-click plays the set from there, as a double-click in the entry does.
class WaveStrip : public QWidget {
  Q_OBJECT
 public:
  /// Over `label`, which it follows in size; hidden until an entry is shown.
  WaveStrip(tSetMix& set, QWidget& label);

  /// The entry to show; an empty handle (or one whose entry has left the set) hides the strip.
  void showEntry(std::weak_ptr<tSongShape> entry);
  /// The entry that plays and where in its track (frames); nullptr: none plays.
  void showPlaying(const tSongShape* entry, int32_t frame);
  /// The entry the headphones' pre-listen plays and where in its track (frames); nullptr: none.
  void showPreListen(const tSongShape* entry, int32_t frame);
  /// Where in the shown entry's track the pre-listen is (frames); none while it plays another
  /// entry or nothing.
  std::optional<int32_t> preListenFrame() const;
  /// The entry shown, nullptr for none.
  std::shared_ptr<tSongShape> entry() const;
  /// Where in the shown entry's track the set plays (frames); none while it plays another entry or
  /// nothing.
  std::optional<int32_t> playingFrame() const;

  /// The frame of the shown track at pixel `x` of the strip, to the whole second.
  int32_t frameAt(int x) const;
  /// The pixel of the strip at which frame `frame` of the shown track lies.
  int xOf(int32_t frame) const;
  /// A double-click at pixel `x`: plays the set from the shown entry, from that second.
  void stripDblClick(int x);


 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The column of the playing line, if it shows.
  std::optional<int> playingX() const;

  tSetMix& set_;
  std::weak_ptr<tSongShape> entry_;
  const tSongShape* playing_ = nullptr;
  int32_t playingFrame_ = 0;
  const tSongShape* preListen_ = nullptr;
  int32_t preListenFrame_ = 0;
};

}  // namespace korbix
