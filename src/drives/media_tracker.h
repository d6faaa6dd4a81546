#pragma once

#include <cstdint>
#include <memory>

#include "drives/drive_device.h"

namespace korbix {

/// What a drive holds, as the program tracks it.
enum class MediaState {
  noDisc,  // tray closed, nothing in it
  trayOpen,
  notReady,  // a disc is in but cannot be read yet (spinning up, or its TOC does not read)
  ready,     // a disc is loaded: `disc` holds its TOC
  gone,      // the device does not answer (unplugged)
};

/// One look at a drive. `generation` counts the discs loaded since the drive was opened: a new
/// number is a new disc, even when it is the same disc put back, since the drive cannot tell.
struct MediaSnapshot {
  MediaState state = MediaState::noDisc;
  uint64_t generation = 0;
  std::shared_ptr<const LoadedDisc> disc;  // set exactly when state is ready
};

/// The state machine behind a drive's tray and media. Each poll() asks the device for its status
/// and, when a disc has come (or changed between two looks), reads its TOC afresh.
///
/// - tray open, no disc, gone: the disc is let go;
/// - not ready: a drive that has just closed its tray is spinning up; a loaded disc is kept
///   through a short not-ready spell (some drives report one when they wake from idle) unless the
///   drive says the disc changed;
/// - disc ok: a disc that is loaded stays loaded unless the drive says it changed; otherwise the
///   TOC is read, and a disc whose TOC does not read yet stays not ready until a later poll.
///
/// Not thread-safe: runs on the drive's worker thread, like every call of its device.
class MediaTracker {
 public:
  /// Looks at the drive once and returns what it holds now.
  const MediaSnapshot& poll(DriveDevice& device);

  /// The tray is being opened by the program: the disc is let go at once, before the tray moves.
  const MediaSnapshot& trayOpening(DriveDevice& device);

  const MediaSnapshot& current() const { return current_; }

 private:
  void letGo(DriveDevice& device, MediaState state);
  void load(DriveDevice& device);

  MediaSnapshot current_;
};

}  // namespace korbix
