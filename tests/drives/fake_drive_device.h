#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "drives/drive_device.h"
#include "support/toc_builder.h"

namespace korbix::test {

/// A drive the test controls: its status, its disc, read failures, a tray that can be held while it
/// moves. The state is shared and guarded, since the drive's worker thread asks the device while
/// the test thread changes it. Audio sectors carry the code of test_discs.h (disc frame f holds
/// f + 1), so what is played back can be decoded.
class FakeDrive {
 public:
  /// A device over this state, to hand to a DriveWorker's opener (which runs on the worker).
  std::unique_ptr<DriveDevice> device(std::string path = "/dev/sr0");

  // --- script ---
  void setStatus(DriveStatus status);
  /// The disc that loadDisc() reads (empty: its TOC does not read).
  void setDisc(std::optional<LoadedDisc> disc);
  /// Puts a disc in: status disc ok, and the drive's media-changed flag raised.
  void insert(DiscToc toc, std::string title = {});
  void raiseMediaChanged();
  /// Reads for which `fails(lba, count)` is true report an error.
  void setReadFailure(std::function<bool(int32_t lba, int count)> fails);
  /// While held, openTray() waits on the worker until release().
  void holdTray();
  /// While held, readAudio() waits on the worker until release().
  void holdReads();
  void release();

  // --- record ---
  std::vector<int> speeds() const;
  int reads() const;
  int loads() const;
  int unloads() const;
  int trayOpens() const;
  int trayCloses() const;
  /// Blocks until openTray() has been called `count` times in all.
  void waitForTrayOpens(int count) const;
  /// Blocks until readAudio() has been called `count` times in all.
  void waitForReads(int count) const;

 private:
  friend class FakeDriveDevice;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  DriveStatus status_ = DriveStatus::noDisc;
  std::optional<LoadedDisc> disc_;
  bool mediaChanged_ = false;
  std::function<bool(int32_t, int)> fails_;
  bool trayHeld_ = false;
  bool readsHeld_ = false;
  std::vector<int> speeds_;
  int reads_ = 0, loads_ = 0, unloads_ = 0, trayOpens_ = 0, trayCloses_ = 0;
};

}  // namespace korbix::test
