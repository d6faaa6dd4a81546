#pragma once

#include <cdio/cdtext.h>

#include <string>
#include <string_view>

namespace korbix {

/// One CD-Text field of a track (0: the disc), empty where the disc has none.
std::string cdtextField(cdtext_t* text, cdtext_field_t field, track_t track);

/// "performer - title", or whichever of the two there is.
std::string joinTitle(const std::string& performer, const std::string& title);

/// ISO 8859-1 text, as CD-Text and image files keep it, in UTF-8.
std::string latin1ToUtf8(std::string_view text);

}  // namespace korbix
