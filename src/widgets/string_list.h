#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace korbix {

/// One line of a string list: a text with an attached 32-bit value (for track lists, the track's
/// length as packed MSF).
struct StringItem {
  QString text;
  uint32_t value = 0;
  bool operator==(const StringItem&) const = default;
};

using StringList = std::vector<StringItem>;

}  // namespace korbix
