#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "device/string_list.h"

namespace korbix {

class TmainForm;

/// One disk of the library: its identity (at most 10 characters) and its tracks, each a name with
/// its length as packed MSF attached.
struct tCDL {
  std::string diskId;
  StringList slTracks;
};

/// The CD library, held by the disk list of the library tab, its file, and the tab's handlers.
class LibraryTab {
 public:
  explicit LibraryTab(TmainForm& form);
  void loadLibrary();
  void saveLibrary();
  /// Index of the first library disk whose identity equals `diskId` exactly, or -1.
  int findDiskInLib(const std::string& diskId) const;

  /// The library is the item list of the disk list: item i's text is disk i's name.
  int diskCount() const;
  QString diskName(int index) const;
  const tCDL& disk(int index) const;

 private:
  TmainForm& form_;
  std::vector<std::unique_ptr<tCDL>> disks_;  // in the order of the disk list's items
};

}  // namespace korbix
