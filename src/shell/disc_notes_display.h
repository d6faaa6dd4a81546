#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace korbix {

class DiscSource;
class TmainForm;

/// Shows what the image reader noted about a disc put into a drive (silence filling a sector a
/// track ends inside, a byte order put right, a file found under another name): the deck's track
/// list carries the notes in its tool tip for as long as the disc is in, and the status bar says
/// the first once, when the disc comes. A disc without notes shows nothing.
class DiscNotesDisplay : public QObject {
  Q_OBJECT
 public:
  /// The disc in deck 0 or 1's drive; nullptr: none (or a drive that keeps no notes).
  using DiscOf = std::function<const DiscSource*(int deck)>;

  /// With no function given, the discs of the virtual drives.
  explicit DiscNotesDisplay(TmainForm& form, DiscOf discOf = {});
  /// Looks at both drives now (the timer does it once a second).
  void check();

 private:
  struct Shown {
    const DiscSource* disc = nullptr;
    std::vector<std::string> notes;
  };

  TmainForm& form_;
  DiscOf discOf_;
  QTimer timer_;
  std::array<Shown, 2> shown_{};
};

}  // namespace korbix
