#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;

namespace korbix {

class CdDevice;
class TmainForm;

/// How many sectors a drive could not read so far: a scratched CD's or a disc image's that went
/// bad while it played; 0 for drives that do not count.
uint64_t driveReadErrors(const CdDevice* device);

/// Shows how many sectors of a scratched CD (or of an image that went bad) could not be read (they play as
/// silence) where a DJ looks: on the deck's position strip itself (with the whole sentence in its tool
/// tip), and with each new count in the status bar: in panel 1 while no set plays, beside the set's
/// own texts while one plays (a playing set owns that panel, and its texts must stay as they are).
class ReadErrorDisplay : public QObject {
  Q_OBJECT
 public:
  /// How many sectors deck 0 or 1's drive could not read so far.
  using ErrorCount = std::function<uint64_t(int deck)>;

  /// With no count given, the counts of the machine's CD drives (0 for any other drive).
  explicit ReadErrorDisplay(TmainForm& form, ErrorCount errorsOf = {});
  /// Looks at both drives now (the timer does it once a second).
  void check();

 private:
  TmainForm& form_;
  ErrorCount errorsOf_;
  QTimer timer_;
  std::array<uint64_t, 2> shown_{0, 0};
  std::array<QLabel*, 2> strips_{};  // owned by the deck strips
};

}  // namespace korbix
