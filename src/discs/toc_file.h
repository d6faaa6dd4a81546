#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "discs/cue_sheet.h"
#include "discs/disc_source.h"

namespace korbix {

// A cdrdao TOC file describes a disc as tracks made of pieces laid one after the other: stretches
// of files (FILE/AUDIOFILE for audio, DATAFILE for data) and of silence (SILENCE, ZERO, PREGAP).
// START marks where, inside the track, its INDEX 01 lies; what comes before is the track's pregap,
// which on the disc belongs to the track before. CD_TEXT blocks carry titles and performers.

/// A file a TOC names, as written, with how its bytes are taken.
struct TocDataFile {
  std::string name;                   // as written, relative to the TOC's folder unless absolute
  bool audio = true;                  // FILE/AUDIOFILE; false for DATAFILE
  bool swap = false;                  // SWAP: raw samples most significant byte first
  int64_t byteOffset = 0;             // #offset: bytes to skip before the first sector
  int sectorBytes = kBytesPerSector;  // bytes per sector of a raw file
  int line = 0;
};

/// One stretch of a track: sectors of a file, or silence.
struct TocPiece {
  int file = -1;  // index into TocSheet::files; -1 for silence
  int64_t fileSector = 0;
  int64_t sectors = -1;  // -1: up to the file's end
  int line = 0;
};

struct TocSheetTrack {
  std::string mode;  // AUDIO, MODE1, MODE2_RAW, ...
  bool audio = true;
  std::vector<TocPiece> pieces;
  int32_t start = 0;  // sectors from the track's first piece to its INDEX 01
  std::string title;
  std::string performer;
  int line = 0;
};

struct TocSheet {
  std::vector<TocDataFile> files;
  std::vector<TocSheetTrack> tracks;
  std::string title;
  std::string performer;
};

/// Parses the text of a TOC file. Comments (// and /* */), any layout of blanks and line ends.
/// Times are mm:ss:ff or a number of samples (whole sectors of 588). Throws DiscImageError
/// "<name>: line <n>: <reason>" for a malformed statement and "<name>: <reason>" for a TOC without
/// tracks.
TocSheet parseTocFile(std::string_view text, const std::string& name);

/// Lays the tracks out on a disc, given the length of each file in whole sectors (counted from its
/// byte offset). Data tracks become silence. Throws DiscImageError for a piece beyond its file's
/// end, a START beyond its track, an empty track, and a disc longer than 255 minutes.
CueLayout layoutTocSheet(const TocSheet& sheet, const std::vector<int64_t>& fileSectors,
                         const std::string& name);

/// Titles of CD-Text as UTF-8: kept where the bytes already are UTF-8, else read as ISO 8859-1,
/// which is what CD-Text holds.
std::string cdTextToUtf8(std::string_view text);

}  // namespace korbix
