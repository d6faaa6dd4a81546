#pragma once

#include <array>

#include "drives/drive_finder.h"

namespace korbix {

class AudioEngine;
class Clock;
class VirtualDrive;

/// Two virtual drives on the engine's two voices: drive 1 on voice 0 (CD1), drive 2 on voice 1.
class VirtualDriveFinder final : public DriveFinder {
 public:
  VirtualDriveFinder(AudioEngine& engine, const Clock& clock);
  std::vector<std::unique_ptr<CdDevice>> findDrives() override;
  /// The drives made by findDrives (owned by whoever took them), for loading images.
  const std::array<VirtualDrive*, 2>& drives() const { return drives_; }

 private:
  AudioEngine& engine_;
  const Clock& clock_;
  std::array<VirtualDrive*, 2> drives_{};
};

}  // namespace korbix
