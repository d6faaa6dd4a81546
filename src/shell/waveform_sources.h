#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "playback/transition_preview.h"
#include "waveform/waveform_library.h"

namespace korbix {

class CDDrive;
class DriveSetup;
class TmainForm;

/// Where the program reads a disc for its waveforms: an image in a virtual drive or on the shelf
/// (opened a second time, so the analysis never reads from the drive that plays), or the disc in a
/// machine drive (read through that drive, so only while the drive is free).
DiscResolver waveformSources(const DriveSetup& setup, const CDDrive& drives);

/// Where the headphones' pre-listen reads a disc: as the waveforms do, an image opened a second
/// time; a machine drive's disc only while that drive is idle and no set plays (it cannot read two
/// places at once).
PreviewDiscOpener preListenSources(const DriveSetup& setup, CDDrive& drives,
                                   std::function<bool()> setPlaying);

/// Says which drives are needed, a deck playing on one or the set player running (its
/// transitions use both), so the analysis keeps off them; and asks again, now and then, for the
/// discs of entries that could not be read when they were added (their disc came later).
class WaveformDriveWatch : public QObject {
  Q_OBJECT
 public:
  WaveformDriveWatch(TmainForm& form, WaveformLibrary& library);

  /// Tells the library which drives are needed now.
  void check();

 private:
  TmainForm& form_;
  WaveformLibrary& library_;
  QTimer timer_;
  QElapsedTimer sinceRetry_;
  /// What the library was last told of each drive.
  std::array<std::optional<bool>, 2> told_;
};

}  // namespace korbix
