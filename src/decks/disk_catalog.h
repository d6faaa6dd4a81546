#pragma once

#include <QString>
#include <optional>
#include <string>

#include "widgets/string_list.h"

namespace korbix {

/// A disc as the catalog knows it: the name the user gave it, and its tracks, each a name with its
/// length as packed MSF attached.
struct CatalogDisk {
  QString name;
  StringList tracks;
};

/// Where a deck learns what the disc it reads is called: the user's names for the disc and its
/// tracks, by the disc's identity. The library keeps them; a deck needs nothing else of it.
/// User-interface thread only.
class DiskCatalog {
 public:
  virtual ~DiskCatalog() = default;
  /// The first entry whose identity equals `diskId` exactly (length included); nullopt for a disc
  /// the catalog does not know.
  virtual std::optional<CatalogDisk> findDisk(const std::string& diskId) const = 0;
};

}  // namespace korbix
