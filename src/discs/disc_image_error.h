#pragma once

#include <stdexcept>
#include <string>

#include "discs/outside_name.h"

namespace korbix {

/// A disc image that cannot be used: a malformed cue sheet, a missing or unreadable audio file, an
/// image without an audio track. The message names the file and the line or the reason and is meant
/// to be shown to the user as it is: what it quotes of the image is printable text only.
class DiscImageError : public std::runtime_error {
 public:
  explicit DiscImageError(const std::string& message) : std::runtime_error(printableText(message)) {}
};

}  // namespace korbix
