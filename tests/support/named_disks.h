#pragma once

#include <QString>
#include <map>
#include <optional>
#include <string>

#include "decks/disk_catalog.h"

namespace korbix::test {

/// A catalog that knows the disks' names the test gives it, and no tracks: for a set of the test's,
/// whose entries take their disk names from it.
class NamedDisks final : public DiskCatalog {
 public:
  std::optional<CatalogDisk> findDisk(const std::string& diskId) const override {
    const auto it = names.find(diskId);
    if (it == names.end()) return std::nullopt;
    return CatalogDisk{it->second, {}};
  }

  /// The disk names by identity.
  std::map<std::string, QString> names;
};

}  // namespace korbix::test
