#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "discs/disc_source.h"

namespace korbix {

// A Nero image is the disc's sectors followed by a table of chunks (a four-letter name, a 32-bit
// big-endian size, the data) and a footer that says where the table starts: "NER5" and a 64-bit
// offset in the last 12 bytes, or "NERO" and a 32-bit offset in the last 8. The table describes
// the disc either disc-at-once (CUEX/CUES: the track and index addresses; DAOX/DAOI: where each
// track's sectors lie in the file) or track-at-once (ETN2/ETNF: per track its bytes and its first
// sector). CDTX holds CD-Text; SINF, MTYP and the rest say nothing about the audio. END! ends it.

/// Where a run of the disc's sectors lies in the image file.
struct NrgExtent {
  int32_t startLba = 0;
  int32_t sectors = 0;
  int64_t fileOffset = 0;
  int sectorBytes = kBytesPerSector;  // the first 2352 bytes of each are the audio
};

struct NrgLayout {
  DiscToc toc;
  std::vector<NrgExtent> extents;  // in disc order; sectors of the disc outside them are silence
  std::string title;
  std::vector<std::string> trackTitles;  // empty when the image has no CD-Text
};

/// No chunk table of a real image comes near this (99 tracks with CD-Text need a few tens of
/// kilobytes); a larger one is damage, and is refused before it is read.
inline constexpr int64_t kMaxNrgTableBytes = 1 << 20;

/// Where the chunk table lies: from `tableOffset` up to the footer at `tableEnd`.
struct NrgFooter {
  int64_t tableOffset = 0;
  int64_t tableEnd = 0;
};

/// Reads the footer from the last bytes of an image of `fileSize` bytes (`tail` is its last
/// min(12, fileSize) bytes). Throws DiscImageError "<name>: <reason>".
NrgFooter parseNrgFooter(std::string_view tail, int64_t fileSize, const std::string& name);

/// Reads the chunk table (the bytes from `tableOffset` to the footer). Every size, count, offset
/// and address is checked against the table and against the sectors before it; anything out of
/// place is refused with DiscImageError "<name>: <reason>", so that the layout given back only
/// addresses bytes of the file and describes a disc of 1 to 99 tracks in order.
NrgLayout parseNrgTable(std::string_view table, int64_t tableOffset, const std::string& name);

/// Both steps on a whole image held in memory.
NrgLayout parseNrgImage(std::string_view bytes, const std::string& name);

/// Opens a Nero image as a disc. Throws DiscImageError naming the file and the reason.
std::unique_ptr<DiscSource> openNrgImage(const std::string& path);

}  // namespace korbix
