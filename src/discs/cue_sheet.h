#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "discs/disc_source.h"

namespace korbix {

/// How the samples of a cue sheet's FILE are stored.
enum class CueFileKind {
  LittleEndianPcm,  // BINARY: raw 16-bit stereo, as a CD's audio sectors hold it
  BigEndianPcm,     // MOTOROLA: the same, most significant byte first
  Decoded,          // WAVE, AIFF, FLAC, MP3 and anything else: decoded by the audio file reader
};

struct CueFile {
  std::string name;  // as written, relative to the cue sheet's folder unless absolute
  std::string type;  // upper-case; empty when the line gave none
  CueFileKind kind = CueFileKind::Decoded;
  int sectorBytes = kBytesPerSector;  // bytes per sector of a raw file (from its tracks' modes)
  int line = 0;
};

struct CueIndex {
  int number = 0;
  int file = 0;        // index into CueSheet::files
  int32_t offset = 0;  // sectors from the start of that file
  int line = 0;
};

struct CueTrack {
  int number = 0;  // as written
  std::string mode;
  bool audio = true;
  int sectorBytes = kBytesPerSector;
  std::vector<CueIndex> indexes;  // in order; INDEX 01 is always present after parsing
  int32_t pregap = 0;             // sectors of silence before INDEX 01 (PREGAP)
  int32_t postgap = 0;            // sectors of silence after the track's data (POSTGAP)
  std::string title;
  std::string performer;
  int line = 0;
};

struct CueSheet {
  std::vector<CueFile> files;
  std::vector<CueTrack> tracks;
  std::string title;
  std::string performer;
};

/// Parses the text of a cue sheet. Keywords in any letter case, CR LF or LF line ends, a missing
/// final newline, quoted or unquoted names. REM and unknown keywords are ignored. Throws
/// DiscImageError "<sheetName>: line <n>: <reason>" for a malformed line, or
/// "<sheetName>: <reason>" for a sheet without tracks.
CueSheet parseCueSheet(std::string_view text, const std::string& sheetName);

/// Where a stretch of the disc's audio comes from: a file (from a stereo sample of it) or silence.
/// Counted in stereo samples from LBA 0 (588 to a sector): a TOC file may join files on any sample.
struct CueSegment {
  int64_t startSample = 0;
  int64_t samples = 0;
  int file = -1;  // -1: silence (PREGAP, POSTGAP, a track filled up to a whole sector)
  int64_t fileSample = 0;
};

struct CueLayout {
  DiscToc toc;
  std::vector<CueSegment> segments;  // in disc order, without gaps, from LBA 0 to the lead-out
  /// How positions that lie inside a sector were fitted to whole sectors, for the user; mostly empty.
  std::vector<std::string> notes;
};

/// Lays the sheet's files out on a disc, given the length of each file in whole sectors. The files
/// follow one another; PREGAP silence goes before a track's INDEX 01 and POSTGAP silence after its
/// data. A track starts at its INDEX 01; anything from INDEX 00 on belongs to the track before, as
/// on a pressed CD. Throws DiscImageError for an index beyond its file's end or before the index
/// before it, for an empty track, and for a disc longer than a TMSF position can address.
CueLayout layoutCueSheet(const CueSheet& sheet, const std::vector<int64_t>& fileSectors,
                         const std::string& sheetName);

/// Titles for the disc and its tracks: "Performer - Title" when both are given, else either one.
std::string cueTitle(const std::string& performer, const std::string& title);

}  // namespace korbix
