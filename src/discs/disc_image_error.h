#pragma once

#include <stdexcept>

namespace korbix {

/// A disc image that cannot be used: a malformed cue sheet, a missing or unreadable audio file, an
/// image without an audio track. The message names the file and the line or the reason and is meant
/// to be shown to the user as it is.
class DiscImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace korbix
