/*
 * Builds a map from disc identity text to image path in one scan at construction, which later
 * lookups only read. Each candidate is opened to compute its identity from its table of contents,
 * then only its path is kept; one that fails to open leaves its message in the problem list.
 */
#include "discs/disc_shelf.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "discs/disc_identity.h"
#include "discs/disc_image.h"

namespace korbix {

namespace fs = std::filesystem;

namespace {

// A folder that cannot be opened gives an empty list here, not an exception.
std::vector<fs::path> sortedEntries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().starts_with('.')) continue;
    entries.push_back(entry.path());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<fs::path> imagesIn(const fs::path& folder) {
  std::vector<fs::path> images;
  for (const fs::path& p : sortedEntries(folder)) {
    if (fs::is_regular_file(p) && holdsWholeDisc(p.string())) images.push_back(p);
  }
  return images;
}

}  // namespace

DiscShelf::DiscShelf(const std::string& folder) {
  for (const fs::path& image : imagesIn(folder)) add(image.string());
  for (const fs::path& sub : sortedEntries(folder)) {
    if (!fs::is_directory(sub)) continue;
    const std::vector<fs::path> inner = imagesIn(sub);
    if (!inner.empty()) {
      for (const fs::path& image : inner) add(image.string());
    } else if (!audioFilesInFolder(sub.string()).empty()) {
      add(sub.string());
    }
  }
}

void DiscShelf::add(const std::string& path) {
  std::string error;
  std::unique_ptr<DiscSource> disc = openDiscImage(path, error);
  if (!disc) {
    problems_.push_back(error);
    return;
  }
  // emplace keeps an entry that is already there, so for equal identities the first path added
  // wins: the folder's own images go before those of its subfolders.
  byIdentity_.emplace(discIdentityText(discIdentityNumber(disc->toc())), path);
}

std::string DiscShelf::find(const std::string& diskId) const {
  auto it = byIdentity_.find(diskId);
  return it != byIdentity_.end() ? it->second : std::string();
}

}  // namespace korbix
