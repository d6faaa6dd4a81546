#pragma once

#include <string>
#include <vector>

#include "cdtime/positions.h"
#include "outputs/sound_file_writer.h"
#include "recording/played_log.h"

namespace korbix {

// A burnable image of a mix: the audio as raw CD sectors beside a cdrdao table of contents, a
// track per entry with CD-Text, ready for `cdrdao write`.

/// The most audio an image may hold: 79:57, what an 80-minute blank takes with the margin that
/// burners and drives leave at its edge.
inline constexpr CdFrames kLongestDisc{(79 * 60 + 57) * kFramesPerSecond};
/// The shortest track a burner accepts in a table of contents.
inline constexpr CdFrames kShortestTrack{4 * kFramesPerSecond};
/// The most tracks a CD holds.
inline constexpr int kMostTracks = 99;

/// An image is asked for by the extension ".toc" (case ignored).
bool isDiscImagePath(const std::string& path);
/// Where the image's audio goes: beside its table of contents, its name with ".bin".
std::string discAudioPath(const std::string& tocPath);
/// The audio's format: raw 16-bit stereo samples, big-endian, the byte order cdrdao reads from a
/// raw file that its table of contents names without SWAP.
SoundFileFormat discAudioFormat();

/// How long the image of `audioFrames` of audio is: whole sectors, the last one filled with
/// silence, and never less than the shortest track.
CdFrames discLength(SampleFrames audioFrames);

/// One track of an image.
struct DiscTrack {
  CdFrames start;   // in the audio file
  CdFrames length;  // up to the next track's start, or the image's end
  /// The first track's pregap: the audio before the first entry, when the mix begins before it.
  CdFrames pregap;
  /// How far the entry's first sample lies after the first sample of its track's index 1: the
  /// track starts on the sector that holds it, so under one sector (1/75 s) and never before 0.
  SampleFrames lead;
  std::string title;      // the track's name
  std::string performer;  // its disc's name
  /// Entries heard too briefly for a track of their own (a track must last 4 s), or past the 99th
  /// track, which play inside this one: "disc name / track name at mm:ss:ff" in the audio file.
  std::vector<std::string> joined;
};

/// The tracks of an image of the mix file whose first sample is the engine frame `originFrame`,
/// `audioFrames` long: one per entry (entries before the origin or past the end left out), on the
/// sector that holds the entry's first sample. Of two entries that start less than 4 s apart, or
/// one that starts less than 4 s before the end, the later keeps the track, as the one heard
/// longer; the earlier joins the track before it. With no entry, one track without names.
std::vector<DiscTrack> discTracks(const std::vector<PlayedEntry>& entries, SampleFrames originFrame,
                                  SampleFrames audioFrames);

/// The table of contents of `tracks` on the audio file `audioFileName` (a name beside it), the
/// disc's CD-Text title `discTitle` and its performer the one every track shares, or "Various
/// Artists". Texts are ISO 8859-1, as CD-Text holds them: a character outside it becomes "?".
std::string discTocText(const std::vector<DiscTrack>& tracks, const std::string& discTitle,
                        const std::string& audioFileName);

/// Completes the image whose audio file beside `tocPath` holds `audioFrames`: pads the audio file
/// with silence to the image's length and writes the table of contents. False with `error` naming
/// the file that could not be written.
bool writeDiscImage(const std::string& tocPath, const std::vector<PlayedEntry>& entries, SampleFrames originFrame,
                    SampleFrames audioFrames, const std::string& discTitle, std::string& error);

}  // namespace korbix
