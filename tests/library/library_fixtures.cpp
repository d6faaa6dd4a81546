/*
 * Builds library bytes without the program's own writer: each FileBytes call appends one field and
 * returns the object, so a chain of calls reads in file order.
 */
#include "library_fixtures.h"

namespace korbix::test {

using namespace std::string_literals;

// The s suffix keeps the zero bytes inside; length bytes stand in literals of their own, since
// "\x09" would swallow the digits after it.
const std::string kWorkedExample =
    "KORBIX-CDLIB\x1A"s  // signature
    "\x01\x00\x00\x00"s  // one disk
    "\x09"
    "0012-ABCD"s  // identity
    "\x10"
    "Disk \xB9 0012-ABCD"s  // name, 16 bytes
    "\x01\x00\x00\x00"s     // one track
    "\x05"
    "Intro"s              // track name
    "\x03\x14\x0A\x00"s;  // 3:20'10

FileBytes& FileBytes::signature() {
  return raw("KORBIX-CDLIB\x1A");
}

FileBytes& FileBytes::raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

FileBytes& FileBytes::int32(int32_t value) {
  // Unsigned, so negative counts shift cleanly; the lowest byte goes first.
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  return *this;
}

FileBytes& FileBytes::text(std::string_view bytes, int lengthByte) {
  bytes_.push_back(static_cast<char>(lengthByte >= 0 ? lengthByte : static_cast<int>(bytes.size())));
  bytes_.append(bytes);
  return *this;
}

}  // namespace korbix::test
