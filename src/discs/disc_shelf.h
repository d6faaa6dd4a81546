#pragma once

#include <map>
#include <string>
#include <vector>

namespace korbix {

/// A folder of disc images that serves as a disc changer: when a disc with a given identity is
/// asked for, the shelf knows which image holds it.
///
/// The images are the files in the folder and in its direct subfolders that hold a whole disc
/// (holdsWholeDisc: cue sheets, cdrdao TOC files, Nero images, audio files with a cue sheet inside),
/// and every subfolder without such a file that holds audio files (a folder disc). Images that
/// cannot be opened are left out and listed in `problems()`.
class DiscShelf {
 public:
  /// Scans `folder` once.
  explicit DiscShelf(const std::string& folder);

  /// The image of the disc whose identity text ("0012-ABCD") is `diskId`, or empty. When two images
  /// have the same identity, the first in name order is taken.
  std::string find(const std::string& diskId) const;

  const std::map<std::string, std::string>& images() const { return byIdentity_; }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  void add(const std::string& path);

  std::map<std::string, std::string> byIdentity_;
  std::vector<std::string> problems_;
};

}  // namespace korbix
