#pragma once

#include <string>

#include "discs/disc_source.h"

namespace korbix {

/// The disc's MusicBrainz disc ID (28 characters) from its table of contents: the audio tracks'
/// starts and the end of the audio session. A disc whose audio is followed by a data session (an
/// enhanced CD) ends its audio 11400 sectors before the data track starts, as the disc ID counts it.
/// Empty when the table of contents holds no audio track or cannot be a CD's.
std::string musicBrainzDiscId(const DiscToc& toc);

}  // namespace korbix
