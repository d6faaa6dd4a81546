#pragma once

#include <string>

namespace korbix {

class TmainForm;

/// The CD library, held by the disk list of the library tab, its file, and the tab's handlers.
class LibraryTab {
 public:
  explicit LibraryTab(TmainForm& form);
  void loadLibrary();
  void saveLibrary();
  /// Index of the first library disk whose identity equals `diskId` exactly, or -1.
  int findDiskInLib(const std::string& diskId) const;

 private:
  TmainForm& form_;
};

}  // namespace korbix
