#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korbix {

/// A text held the way the set file stores a disk identity: a length byte and up to 255 bytes in a
/// fixed 256-byte field. The bytes past the length are kept as they came (a set file may carry
/// anything there), so that a set read from a file is written back byte for byte.
struct ShortString {
  static constexpr std::size_t kSize = 256;
  static constexpr std::size_t kMaxLength = kSize - 1;

  std::array<uint8_t, kSize> bytes{};

  /// The text: the first `bytes[0]` characters.
  std::string str() const { return std::string(reinterpret_cast<const char*>(bytes.data()) + 1, bytes[0]); }
  std::size_t length() const { return bytes[0]; }

  /// Sets the text, cut to 255 bytes; the rest of the field becomes zero.
  void assign(std::string_view text) {
    bytes.fill(0);
    const std::size_t n = std::min(text.size(), kMaxLength);
    bytes[0] = static_cast<uint8_t>(n);
    std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), n, bytes.begin() + 1);
  }

  bool operator==(const ShortString&) const = default;
};

}  // namespace korbix
