#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korbix {

/// One disk of a library file as the program's library holds it; the names are the bytes the file
/// stores, in the library's code page.
struct LibraryDiskRecord {
  std::string identity;  // "0012-ABCD"
  std::string name;
  struct Track {
    std::string name;
    uint32_t lengthMsf = 0;  // packed MSF: minutes | seconds << 8 | frames << 16
  };
  std::vector<Track> tracks;
};

/// The bytes of a library file ("KORBIX-CDLIB", 0x1A, the disk count, the disks) holding `disks`,
/// as the program's own library writer makes them (texts cut to 127 bytes).
std::string libraryFileBytes(const std::vector<LibraryDiskRecord>& disks);

struct DemoDiscs {
  std::vector<std::string> cueSheets;  // one per disc
  std::string libraryFile;             // "<folder>/Korbix.CDL"
  std::vector<LibraryDiskRecord> disks;
};

/// Writes two demo discs of synthetic music into `folder` (created if missing): for each disc a
/// folder with one WAV file per track and a cue sheet, and the library file "Korbix.CDL" naming the
/// discs and their tracks under the identities their images have. The same bytes on every run.
/// Throws std::runtime_error (or DiscImageError) naming the file that cannot be written.
DemoDiscs writeDemoDiscs(const std::string& folder);

/// The samples (44.1 kHz, 16-bit, interleaved stereo) of one demo track, from 0.
std::vector<int16_t> demoTrackSamples(int disc, int track);

/// What a demo track was made of: its beats fall at 60 / bpm seconds apart from 0, its key (empty
/// where the music states none) and whether its bars are marked (the harmony or the pattern
/// changes on the first beat of each bar of four, from beat 0).
struct DemoTrackFacts {
  const char* name;
  double bpm;
  const char* key;
  bool barsMarked;
};
/// The facts of disc `disc`'s (0 or 1) tracks, in track order.
std::vector<DemoTrackFacts> demoTrackFacts(int disc);

}  // namespace korbix
