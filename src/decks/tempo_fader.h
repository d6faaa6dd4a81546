#pragma once

#include <QObject>
#include <QTimer>
#include <array>

class QLabel;
class QSlider;

namespace korbix {

class CDDrive;
class SpeedButton;
struct tDeck;

/// One deck's tempo controls, beside its buttons: the fader, the tempo it plays at in %, the range
/// switch, key lock and the reset.
struct TempoControls {
  QSlider* fader = nullptr;      // in steps of kStepPercent, 0 in the middle
  QLabel* percent = nullptr;     // "+8.00%": what the engine plays at
  SpeedButton* range = nullptr;  // "8", "16", "50": the fader's range, in %, either way
  SpeedButton* keyLock = nullptr;
  SpeedButton* reset = nullptr;
};

/// A DJ's tempo fader for one deck: how fast its drive reads the disc, in % of the disc's own speed,
/// with key lock on or off, and a pitch bend held on top (to bring the beats of two decks together
/// by ear). The fader shows the engine: while a set's transition plans the tempo, the fader follows
/// what the engine plays; a move of it takes over. The deck's positions stay the disc's.
/// User-interface thread only.
class TempoFader : public QObject {
  Q_OBJECT
 public:
  static constexpr std::array<int, 3> kRangesPercent{8, 16, 50};
  static constexpr double kStepPercent = 0.02;
  /// One page of the fader, as a key moves it.
  static constexpr int kPageSteps = 50;
  /// How much a held bend speeds up or slows down.
  static constexpr double kBendPercent = 4.0;

  /// `deck` is the deck's record, whose drive it sets; all of it outlives this.
  TempoFader(const TempoControls& controls, CDDrive& drives, const tDeck& deck);

  /// The fader's own tempo, in % (0: the disc's own speed), without a bend.
  double faderPercent() const;
  /// Moves the fader `pages` pages (up: faster).
  void stepPages(int pages);
  /// The fader to 0 %.
  void reset();
  /// The next range: 8, 16, 50, then 8 again; a fader beyond the new range stands at its end.
  void nextRange();
  int rangePercent() const { return kRangesPercent[range_]; }
  void toggleKeyLock();
  bool keyLock() const;
  /// A held bend: -1 slower, +1 faster, 0 released.
  void bend(int direction);
  int bending() const { return bend_; }
  /// The fader as a controller's fader gives it: 0 to 1 over the range, 0 % in the middle.
  double level() const;
  void setLevel(double level);

  /// Shows what the engine plays now; a timer of its own does so ten times a second.
  void refresh();

 private:
  void applyRange();
  void send();
  void showPercent(double percent);

  TempoControls controls_;
  CDDrive& drives_;
  const tDeck& deck_;
  size_t range_ = 0;
  int bend_ = 0;
  bool showing_ = false;  // the fader is being set to what the engine plays
  QTimer watch_;
};

}  // namespace korbix
