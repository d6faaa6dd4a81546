#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cdtime/positions.h"
#include "recording/played_log.h"

namespace korbix {

/// The track list of a mix: a line per entry, its start in the mix file (h:mm:ss.mmm, the first
/// millisecond at or after the entry's first sample, so never before it sounds), the disc's
/// name and the track's name, separated by tabs (a control character in a name, a tab or a line
/// end among them, becomes a space). `originFrame` is the engine frame of the file's first sample;
/// entries before it are left out.
std::string trackListText(const std::vector<PlayedEntry>& entries, SampleFrames originFrame);

/// A cue sheet of the mix file `audioFileName` (a name beside the sheet): a track per entry, its
/// INDEX 01 on the CD frame (the sheet's unit, 1/75 s) that holds the entry's first sample, so a
/// track cut there keeps the entry's whole start (and at most 587 samples of what came before it);
/// TITLE the track's name and PERFORMER the disc's name,
/// quoted (a quote in a name becomes an apostrophe, a control character a space). What comes
/// before the first entry is that track's pregap (INDEX 00), so the tracks cover the whole file;
/// with no entry, one track without names does. The FILE line names the type WAVE whatever the
/// file's own type (FLAC, Ogg): the convention of rippers, players and the cue tools, which take
/// any audio file under it and refuse the names of other types.
std::string cueSheetText(const std::vector<PlayedEntry>& entries, SampleFrames originFrame,
                         const std::string& audioFileName);

/// A position as cue sheets and cdrdao's table of contents write it: minutes, seconds and CD frames,
/// "mm:ss:ff".
std::string msfText(CdFrames at);

/// Where the track list and the cue sheet of the mix file `audioPath` go: beside it, its name with
/// ".txt" and ".cue" in place of its extension ("mix.flac": "mix.txt", "mix.cue"), as CD burners look
/// for the sheet.
std::string trackListPath(const std::string& audioPath);
std::string cueSheetPath(const std::string& audioPath);

/// Writes the track list beside the mix file `audioPath` (as writeTrackListAndCue() does), alone:
/// for a mix file a cue sheet cannot name.
bool writeTrackList(const std::string& audioPath, const std::vector<PlayedEntry>& entries,
                    SampleFrames originFrame, std::string& error);

/// Writes the track list and the cue sheet beside the mix file `audioPath`; false with `error`
/// naming the file that could not be written. Each replaces its old self at once (written aside,
/// then renamed over it), so that whenever the program dies the one beside the mix is whole.
bool writeTrackListAndCue(const std::string& audioPath, const std::vector<PlayedEntry>& entries,
                          SampleFrames originFrame, std::string& error);

}  // namespace korbix
