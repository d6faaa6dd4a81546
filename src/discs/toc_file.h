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
// An audio track's pieces join on any stereo sample (lengths and file positions may be given in
// samples); the track then fills up its last sector with silence, so every track starts on a sector.
// START marks where, inside the track, its INDEX 01 lies; what comes before is the track's pregap,
// which on the disc belongs to the track before. CD_TEXT blocks carry titles and performers.

/// A file a TOC names, as written, with how its bytes are taken.
struct TocDataFile {
  std::string name;                   // as written, relative to the TOC's folder unless absolute
  bool audio = true;                  // FILE/AUDIOFILE; false for DATAFILE
  bool swap = false;                  // SWAP: raw samples least significant byte first (else most)
  int64_t byteOffset = 0;             // #offset: bytes to skip before the first sector
  int sectorBytes = kBytesPerSector;  // bytes per sector of a raw file
  int line = 0;
};

/// One stretch of a track: stereo samples of a file (a data file's sectors count 588 each), or
/// silence.
struct TocPiece {
  int file = -1;  // index into TocSheet::files; -1 for silence
  int64_t fileSample = 0;
  int64_t samples = -1;  // -1: up to the file's end
  int line = 0;
};

struct TocSheetTrack {
  std::string mode;  // AUDIO, MODE1, MODE2_RAW, ...
  bool audio = true;
  std::vector<TocPiece> pieces;
  int32_t start = 0;  // sectors from the track's first piece to its INDEX 01
  // A START without a time: INDEX 01 lies where the first `startAfterPieces` pieces end, which is
  // known once the files' lengths are; -1 when `start` says it.
  int startAfterPieces = -1;
  int startLine = 0;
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
/// Times are mm:ss:ff or a number of samples: any number for the start and length of a FILE and for
/// SILENCE, whole sectors of 588 for the rest. A FILE length of 0 runs to the file's end. Throws
/// DiscImageError "<name>: line <n>: <reason>" for a malformed statement and "<name>: <reason>"
/// for a TOC without tracks.
TocSheet parseTocFile(std::string_view text, const std::string& name);

/// Lays the tracks out on a disc as cdrdao does, given the length of each file in stereo samples
/// (counted from its byte offset; a data file's sectors count 588 each). Each track is filled up
/// with silence to a whole sector, and a START without a time inside a sector moves on to the next
/// sector; the layout's notes say where either happened. Data tracks become silence. Throws
/// DiscImageError for a piece beyond its file's end, a START beyond its track, an empty track, and
/// a disc longer than 255 minutes.
CueLayout layoutTocSheet(const TocSheet& sheet, const std::vector<int64_t>& fileSamples,
                         const std::string& name);

/// Titles of CD-Text as UTF-8: kept where the bytes already are UTF-8, else read as ISO 8859-1,
/// which is what CD-Text holds.
std::string cdTextToUtf8(std::string_view text);

}  // namespace korbix
