#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/string_list.h"

namespace korbix {

class CodePage;

/// One disk of the library: its identity (at most 10 characters) and its tracks, each a name with
/// its length as packed MSF attached.
///
/// A disk read from the library file keeps its track names as the file's bytes until they are
/// first asked for: a collection of ten thousand disks holds two hundred thousand names, and
/// decoding them all would make the window wait for a list nobody has looked at yet. A disk that is
/// never opened is written back with the very bytes it was read with.
class tCDL {
 public:
  std::string diskId;

  /// The tracks, decoded on the first call.
  StringList& slTracks();
  const StringList& slTracks() const;
  size_t trackCount() const { return fileBytes_ ? stored_.size() : tracks_.size(); }

  /// A track as the library file holds it: the name's bytes in the file's code page.
  struct StoredTrack {
    std::string_view name;
    uint32_t lengthMsf = 0;
  };
  /// Keeps the tracks as `file` holds them (`tracks` views into it), to be decoded from `codePage`
  /// when they are asked for. Both outlive the disk.
  void keepStoredTracks(std::shared_ptr<const std::string> file, std::vector<StoredTrack> tracks,
                        const CodePage& codePage);
  /// The tracks as the file held them, while they have not been decoded; null once they have been.
  const std::vector<StoredTrack>* storedTracks() const { return fileBytes_ ? &stored_ : nullptr; }

 private:
  void decode() const;

  mutable StringList tracks_;
  mutable std::vector<StoredTrack> stored_;
  mutable std::shared_ptr<const std::string> fileBytes_;
  const CodePage* codePage_ = nullptr;
};

}  // namespace korbix
