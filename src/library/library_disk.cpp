/*
 * Holds a disk's tracks as views into the file's bytes until slTracks() first asks for them; a
 * non-null fileBytes_ marks that state, so decode() does its work once.
 */
#include "library/library_disk.h"

#include "library/code_page.h"

namespace korbix {

StringList& tCDL::slTracks() {
  decode();
  return tracks_;
}

const StringList& tCDL::slTracks() const {
  decode();
  return tracks_;
}

void tCDL::keepStoredTracks(std::shared_ptr<const std::string> file, std::vector<StoredTrack> tracks,
                            const CodePage& codePage) {
  tracks_.clear();
  stored_ = std::move(tracks);
  fileBytes_ = std::move(file);
  codePage_ = &codePage;
}

void tCDL::decode() const {
  if (!fileBytes_) return;
  tracks_.reserve(stored_.size());
  for (const StoredTrack& track : stored_) tracks_.push_back({codePage_->decode(track.name), track.lengthMsf});
  stored_.clear();
  stored_.shrink_to_fit();
  // Released last, because the names in stored_ are views into these bytes while they are decoded.
  fileBytes_.reset();
}

}  // namespace korbix
