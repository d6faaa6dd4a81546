#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korbix {

/// ISO 8859-1 text, as CD-Text and the image files that carry it keep titles, in UTF-8.
inline std::string latin1ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

}  // namespace korbix
