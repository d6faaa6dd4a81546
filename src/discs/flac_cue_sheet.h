#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "discs/cue_sheet.h"

namespace korbix {

// A whole disc ripped to one FLAC file carries its track layout inside the file: a CUESHEET
// metadata block (what `flac --cuesheet` writes: track and index offsets in samples), or a
// CUESHEET tag holding a cue sheet's text, with its titles and performers. Either gives the tracks
// of the disc, and so the same identity as the CD.

/// The cue sheet of the FLAC file at `path`: its CUESHEET tag, else its CUESHEET block; nullopt
/// when it has neither or is no FLAC file. The sheet has one file, `path` itself, decoded. Throws
/// DiscImageError "<path>: <reason>" for an embedded sheet that is malformed.
std::optional<CueSheet> embeddedCueSheet(const std::string& path);

/// The CUESHEET metadata block's bytes as a sheet of one file named `name`. Throws
/// DiscImageError "<name>: <reason>".
CueSheet cueSheetOfFlacBlock(std::string_view block, const std::string& name);

/// The CUESHEET tag of a VORBIS_COMMENT block's bytes, parsed; nullopt when there is none.
std::optional<CueSheet> cueSheetOfVorbisComment(std::string_view block, const std::string& name);

}  // namespace korbix
