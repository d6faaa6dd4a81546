#pragma once

#include <string>

#include "discs/disc_source.h"

namespace korbix {

/// The disc's MusicBrainz disc ID (28 characters) from its table of contents: the audio tracks'
/// starts and the end of the audio session. A disc whose audio is followed by a data session (an
/// enhanced CD) ends its audio 11400 sectors before the data track starts, as the disc ID counts it;
/// where that would be at or before the last audio track's start (an image without the gap between
/// the sessions), the audio ends where the data track starts.
/// Empty when the table of contents holds no audio track or cannot be a CD's.
std::string musicBrainzDiscId(const DiscToc& toc);

}  // namespace korbix
