#pragma once

#include <memory>
#include <vector>

#include "drives/cd_device.h"

namespace korbix {

/// Lists the machine's CD drives in a fixed order that stays the same from run to run (physical
/// drives by device path, or the virtual drives the command line asks for). The first two become CD1
/// and CD2; that order takes the place of drive letters.
class DriveFinder {
 public:
  virtual ~DriveFinder() = default;
  /// The drives, not yet opened, in their fixed order.
  virtual std::vector<std::unique_ptr<CdDevice>> findDrives() = 0;
};

/// A finder that finds nothing: the program on a machine where no drive kind has been asked for.
class NoDriveFinder final : public DriveFinder {
 public:
  std::vector<std::unique_ptr<CdDevice>> findDrives() override { return {}; }
};

}  // namespace korbix
