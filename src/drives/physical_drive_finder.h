#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drives/drive_device.h"
#include "drives/drive_finder.h"

namespace korbix {

/// Where the machine's CD drives are looked for: the seam that tests replace with a fixed list.
class DeviceCatalog {
 public:
  virtual ~DeviceCatalog() = default;
  /// Paths that may be CD drives, in any order; one drive may be named more than once
  /// (/dev/cdrom and /dev/sr0).
  virtual std::vector<std::string> candidates() = 0;
  /// The path with every symbolic link resolved; "" when there is no such file.
  virtual std::string realPath(const std::string& path) = 0;
};

/// The CD drives libcdio finds, and every /dev/sr<n>. libcdio only lists a drive it can open (and,
/// in some versions, only one with a readable disc in it), so a drive the user has no permission
/// for would be missing without a word; listed here, its open fails with a message that says why.
class SystemDeviceCatalog final : public DeviceCatalog {
 public:
  std::vector<std::string> candidates() override;
  std::string realPath(const std::string& path) override;
};

/// Compares device paths with runs of digits taken as numbers, so /dev/sr2 comes before /dev/sr10.
bool devicePathLess(const std::string& a, const std::string& b);

/// The drives of a catalog: each by its real path, once, sorted with devicePathLess, so that the
/// order, and with it which drive is CD1, stays the same from run to run.
std::vector<std::string> findDrivePaths(DeviceCatalog& catalog);

/// The physical drives as the drive unit wants them. Only the first two (CD1 and CD2) are made;
/// the program never uses more.
class PhysicalDriveFinder final : public DriveFinder {
 public:
  /// Makes the drive for a path; `index` is its place in the order (0 for CD1, 1 for CD2).
  using Factory = std::function<std::unique_ptr<CdDevice>(const std::string& path, int index)>;

  PhysicalDriveFinder(DeviceCatalog& catalog, Factory factory);
  /// The machine's drives (SystemDeviceCatalog), with a catalog of the finder's own.
  explicit PhysicalDriveFinder(Factory factory);
  std::vector<std::unique_ptr<CdDevice>> findDrives() override;

  /// How many drives the program uses.
  static constexpr size_t kDrivesUsed = 2;

 private:
  std::unique_ptr<DeviceCatalog> ownCatalog_;
  DeviceCatalog& catalog_;
  Factory factory_;
};

/// Opens a device for a listing, on the calling thread; nullptr with a message in `error`.
using DeviceOpener = std::function<std::unique_ptr<DriveDevice>(const std::string& path, std::string& error)>;

/// The text of `korbix --list-drives` for the machine's drives, in the form of the virtual drives
/// listing: for each drive, in the order of findDrivePaths, its path with the vendor and model, and
/// on a second line what is in it (the CD-Text title after the disc where it has one):
///   CD1: /dev/sr0 (HL-DT-ST DVDRAM GH24NSD1)
///        0012-ABCD, 12 tracks, 43:12'05  Artist - Album
///   CD2: /dev/sr1 (ASUS DRW-24D2ST)
///        no disc
/// Drives after the second are listed as "not used"; a drive that cannot be opened shows why.
std::string listDrives(DeviceCatalog& catalog, const DeviceOpener& open);

}  // namespace korbix
