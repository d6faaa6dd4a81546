#pragma once

// Library files written out by hand, byte by byte, so that the tests check the program's reader and
// writer against the format itself rather than against each other.

#include <cstdint>
#include <string>
#include <string_view>

namespace korbix::test {

/// One disk 0012-ABCD with its default name "Disk \xB9 0012-ABCD" and one track "Intro" of 3:20'10.
extern const std::string kWorkedExample;

/// Appends fields in the file's layout.
class FileBytes {
 public:
  FileBytes& signature();
  FileBytes& raw(std::string_view bytes);
  FileBytes& int32(int32_t value);
  /// A length byte and the bytes; the length byte is the text's size unless given.
  FileBytes& text(std::string_view bytes, int lengthByte = -1);
  size_t size() const { return bytes_.size(); }
  const std::string& str() const { return bytes_; }
  operator std::string() const { return bytes_; }
  operator std::string_view() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace korbix::test
