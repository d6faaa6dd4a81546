#pragma once

#include <cdio/cdtext.h>

#include <string>

namespace korbix {

/// One CD-Text field of a track (0: the disc), empty where the disc has none.
std::string cdtextField(cdtext_t* text, cdtext_field_t field, track_t track);

/// "performer - title", or whichever of the two there is.
std::string joinTitle(const std::string& performer, const std::string& title);

}  // namespace korbix
