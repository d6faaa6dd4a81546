/*
 * Finds the machine's CD drives and either builds devices for them or describes them as text.
 * Candidate paths are resolved to real device nodes, stripped of duplicates and sorted, and both
 * uses start from that one sorted list. A drive's place in it decides its number, so a change to
 * the order or the filtering renumbers the drives.
 */
#include "drives/physical_drive_finder.h"

#include <cdio/cdio.h>
#include <cdio/device.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "discs/cdio_log.h"
#include "discs/natural_order.h"
#include "discs/disc_image.h"
#include "drives/media_tracker.h"

namespace korbix {

namespace {

// stat() follows links, so a link to a device counts as one; a path that cannot be examined does
// not.
bool isDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode));
}

/// A table of contents as a disc source, so that a listing describes a drive's disc exactly as it
/// describes an image.
class TocOnly final : public DiscSource {
 public:
  // Keeps a reference, so the table of contents must outlive this object.
  explicit TocOnly(const DiscToc& toc) : toc_(toc) {}
  const DiscToc& toc() const override { return toc_; }
  int readSectors(int32_t, int, int16_t*) override { return 0; }
  std::string describe() const override { return {}; }

 private:
  const DiscToc& toc_;
};

// The disc is loaded only when the status is discOk, and is unloaded again before the text is
// built from the result held in `disc`.
std::string whatIsIn(DriveDevice& device) {
  switch (device.status()) {
    case DriveStatus::gone:
      return "does not answer";
    case DriveStatus::trayOpen:
      return "tray open";
    case DriveStatus::noDisc:
      return "no disc";
    case DriveStatus::notReady:
      return "not ready";
    case DriveStatus::discOk:
      break;
  }
  std::optional<LoadedDisc> disc = device.loadDisc();
  if (!disc) return "a disc that cannot be read";
  device.unloadDisc();
  std::string text = describeDisc(TocOnly(disc->toc));
  if (!disc->title.empty()) text += "  " + disc->title;
  return text;
}

}  // namespace

// The two searches may name the same drive twice, directly or through a link; findDrivePaths()
// sorts that out.
std::vector<std::string> SystemDeviceCatalog::candidates() {
  installCdioLogHandler();
  std::vector<std::string> paths;
  driver_id_t driver = DRIVER_LINUX;
  if (char** list = cdio_get_devices_ret(&driver)) {
    for (char** entry = list; *entry; ++entry) paths.emplace_back(*entry);
    cdio_free_device_list(list);
  }
  // With the error code, a /dev that cannot be opened gives an empty loop and not an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    const std::string name = entry.path().filename().string();
    // The length test matters because all_of is true for an empty range: "sr" alone would pass
    // without it. "sr0" and "sr12" pass, "sr0a" does not.
    if (name.size() > 2 && name.compare(0, 2, "sr") == 0 &&
        std::all_of(name.begin() + 2, name.end(), [](unsigned char c) { return std::isdigit(c); }))
      paths.push_back(entry.path().string());
  }
  return paths;
}

// Given a null buffer, realpath() allocates the result, which has to be released with free(). An
// empty string means the path does not resolve or is no device.
std::string SystemDeviceCatalog::realPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return {};
  std::string out = resolved;
  std::free(resolved);
  return isDevice(out) ? out : std::string();
}

bool devicePathLess(const std::string& a, const std::string& b) { return naturalLess(a, b); }

// Duplicates are compared after resolving, so a link to /dev/sr0 and /dev/sr0 itself give one
// entry.
std::vector<std::string> findDrivePaths(DeviceCatalog& catalog) {
  std::vector<std::string> paths;
  for (const std::string& candidate : catalog.candidates()) {
    const std::string real = catalog.realPath(candidate);
    if (real.empty()) continue;
    if (std::find(paths.begin(), paths.end(), real) == paths.end()) paths.push_back(real);
  }
  std::sort(paths.begin(), paths.end(), devicePathLess);
  return paths;
}

PhysicalDriveFinder::PhysicalDriveFinder(DeviceCatalog& catalog, Factory factory)
    : catalog_(catalog), factory_(std::move(factory)) {}

// catalog_ refers to the object ownCatalog_ holds, so ownCatalog_ has to be initialised first.
PhysicalDriveFinder::PhysicalDriveFinder(Factory factory)
    : ownCatalog_(std::make_unique<SystemDeviceCatalog>()),
      catalog_(*ownCatalog_),
      factory_(std::move(factory)) {}

// The index is the number of drives made so far, so a path for which the factory returns null uses
// up no index and the next path gets it.
std::vector<std::unique_ptr<CdDevice>> PhysicalDriveFinder::findDrives() {
  std::vector<std::unique_ptr<CdDevice>> drives;
  for (const std::string& path : findDrivePaths(catalog_)) {
    if (drives.size() == kDrivesUsed) break;
    if (auto drive = factory_(path, static_cast<int>(drives.size()))) drives.push_back(std::move(drive));
  }
  return drives;
}

// Drives beyond kDrivesUsed are opened and described too, labelled "not used". Each device is
// closed at the end of its turn, and one that fails to open adds its error text without ending the
// list.
std::string listDrives(DeviceCatalog& catalog, const DeviceOpener& open) {
  const std::vector<std::string> paths = findDrivePaths(catalog);
  if (paths.empty()) return "no CD drive\n";
  std::string text;
  for (size_t i = 0; i < paths.size(); ++i) {
    text += i < PhysicalDriveFinder::kDrivesUsed ? "CD" + std::to_string(i + 1) : std::string("not used");
    text += ": " + paths[i];
    std::string error;
    std::unique_ptr<DriveDevice> device = open(paths[i], error);
    if (!device) {
      text += "\n     " + error + "\n";
      continue;
    }
    std::string hardware = device->vendor();
    const std::string model = device->model();
    // The space goes in only between two non-empty parts: a model without a vendor stands alone,
    // and with neither the brackets are left out.
    if (!model.empty()) hardware += (hardware.empty() ? "" : " ") + model;
    if (!hardware.empty()) text += " (" + hardware + ")";
    text += "\n     " + whatIsIn(*device) + "\n";
  }
  return text;
}

}  // namespace korbix
