#pragma once

#include <memory>
#include <string>
#include <vector>

#include "discs/disc_image_error.h"
#include "discs/disc_source.h"

namespace korbix {

/// Opens a disc image, choosing the kind by the path: a folder (one track per audio file, in name
/// order), a cue sheet (.cue), a cdrdao TOC (.toc), a Nero image (.nrg), or any other file as a
/// one-track disc of that audio file. Throws DiscImageError with a message for the user that names
/// the file and the line or the reason.
std::unique_ptr<DiscSource> openDiscImage(const std::string& path);

/// The same, without exceptions: nullptr and the message in `error`.
std::unique_ptr<DiscSource> openDiscImage(const std::string& path, std::string& error);

/// A cue sheet; `path` is the sheet, its FILE names are relative to the sheet's folder (the current
/// folder for a bare file name). Its text is read as sheetTextToUtf8 says, in the sheet code page.
std::unique_ptr<DiscSource> openCueSheet(const std::string& path);

/// A cdrdao TOC file; its file names are relative to its folder (as for a cue sheet). WAV and other audio
/// files are decoded, other files are raw samples (most significant byte first, or least with SWAP).
std::unique_ptr<DiscSource> openTocImage(const std::string& path);

/// A folder of audio files, one track per file in name order (digit runs compared as numbers, so
/// "2.wav" comes before "10.wav"). Hidden files and files that are not audio by their extension are
/// left out. A folder of one audio file with a cue sheet inside is the disc of that sheet.
std::unique_ptr<DiscSource> openAudioFolder(const std::string& path);

/// One audio file as a disc of one track, or of the tracks of the cue sheet inside it (a FLAC
/// file's CUESHEET block or tag).
std::unique_ptr<DiscSource> openAudioFile(const std::string& path);

/// The names of a folder's files that openAudioFolder takes, in track order.
std::vector<std::string> audioFilesInFolder(const std::string& folder);

/// Whether the file is the image of a whole disc by itself: a cue sheet, a TOC file, a Nero image,
/// or an audio file with a cue sheet inside (what openDiscImage opens as such, by the same rule).
/// Other audio files are tracks of a folder's disc.
bool holdsWholeDisc(const std::string& path);

/// The disc for a drive listing: its identity text, track count and length, such as
/// "0012-ABCD, 4 tracks, 43:12'05".
std::string describeDisc(const DiscSource& disc);

}  // namespace korbix
