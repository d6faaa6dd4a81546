#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discs/disc_source.h"

namespace korbix {

/// What a drive says about its tray and disc.
enum class DriveStatus {
  discOk,    // a disc is in and ready to be read
  notReady,  // a disc is in, but the drive is still spinning it up (or reading its TOC)
  noDisc,    // the tray is closed and empty
  trayOpen,
  gone,  // the device does not answer: unplugged, or an error that leaves nothing to read
};

/// A disc as the drive reports it when it is loaded: its table of contents and CD-Text.
struct LoadedDisc {
  DiscToc toc;
  std::string title;                     // "performer - title" of the disc, where CD-Text has it
  std::vector<std::string> trackTitles;  // one per track, or empty when the disc has no CD-Text
};

/// The thin door to one CD drive (a real drive through libcdio and the kernel, or, in tests, a
/// disc image or a fake). Everything above it is plain logic that tests drive with a fake.
///
/// Not thread-safe: every call for one device comes from one thread, the drive's worker thread
/// (DriveWorker), which is what libcdio needs of a handle.
class DriveDevice {
 public:
  virtual ~DriveDevice() = default;

  /// The device path, for messages: "/dev/sr0".
  virtual std::string path() const = 0;

  /// Vendor and model as the drive reports them ("" where it does not).
  virtual std::string vendor() { return {}; }
  virtual std::string model() { return {}; }

  /// Asks the drive for its state. Cheap: it is asked every time the deck looks at the drive.
  virtual DriveStatus status() = 0;

  /// True when the drive has seen the disc change since the last call (a disc taken out and put in
  /// between two looks). False when the device cannot tell.
  virtual bool mediaChanged() = 0;

  /// Reads the table of contents and the CD-Text of the disc now in the drive, afresh (nothing is
  /// kept from an earlier disc). Empty when the disc cannot be read (yet).
  virtual std::optional<LoadedDisc> loadDisc() = 0;

  /// Lets go of the disc read by loadDisc(): it has gone, or the tray is about to open.
  virtual void unloadDisc() = 0;

  /// Reads `count` (1 to kMaxSectorsPerRead) raw audio sectors from `lba` into `out` as the drive
  /// gives them (little-endian 16-bit stereo). False on a read error; `out` is then undefined.
  virtual bool readAudio(int32_t lba, int count, int16_t* out) = 0;

  /// Asks the drive to read at `speed` times CD speed (0: as fast as it can). False when the drive
  /// refuses; reading goes on at whatever speed it runs.
  virtual bool setSpeed(int speed) = 0;

  /// Opens the tray; false when the drive cannot (no motor, held by another program).
  virtual bool openTray() = 0;
  /// Closes the tray and returns when it is closed; the disc then spins up (status notReady).
  virtual bool closeTray() = 0;

  /// The most sectors readAudio takes at once: what the Linux CD driver reads in one command.
  static constexpr int kMaxSectorsPerRead = 25;
};

}  // namespace korbix
