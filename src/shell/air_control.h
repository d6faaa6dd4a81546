#pragma once

#include <QObject>
#include <QString>
#include <cstddef>

#include "broadcast/broadcaster.h"

class QLabel;
class QToolButton;
class QWidget;

namespace korbix {

class AudioEngine;
class PlayedLog;
class Ticker;

/// The "AIR" toggle right of the set's name caption (at the end of REC's row when the headphones'
/// strip takes that place) and, beside it, where the broadcast stands
/// ("on air", "reconnecting in N s", "refused: wrong password"). Pressed, it broadcasts what the
/// master plays to the streaming server of --broadcast or the settings, each entry's title going
/// out on the frame it was first heard; pressed again, or at the program's end, it ends the stream.
/// User-interface thread only.
class AirControl : public QObject {
  Q_OBJECT
 public:
  /// Places the toggle on `window`; `ticker` paces the display and hands the titles on. `url` is the
  /// command line's address (empty: the settings').
  AirControl(QWidget& window, AudioEngine& engine, PlayedLog& log, Ticker& ticker, QString url);
  ~AirControl() override;

  /// Goes on air; false, with the reason shown beside the toggle and on standard error, when the
  /// broadcast cannot even begin (no address, no password, a codec that refuses).
  bool goOnAir();
  void goOffAir();
  void toggle();

  bool onAir() const { return broadcaster_.running(); }
  QToolButton* button() const { return button_; }
  QLabel* display() const { return display_; }
  BroadcastStatus status() const { return broadcaster_.status(); }

 private:
  /// Puts the toggle and its state where the window has room for them.
  void place(QWidget& window);
  void refresh();
  void handTitlesOn();
  void showProblem(const QString& problem);

  PlayedLog& log_;
  Ticker& ticker_;
  const QString url_;
  Broadcaster broadcaster_;
  size_t titlesHanded_ = 0;  // entries of the log whose titles the broadcast has
  QToolButton* button_ = nullptr;
  QLabel* display_ = nullptr;
};

}  // namespace korbix
