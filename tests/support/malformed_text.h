#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace korbix::test {

/// One case of a table of malformed image texts (cue sheets, TOC files): the text, the sizes in
/// sectors of the files it names, and the refusal it must give.
struct MalformedText {
  const char* name;
  std::string text;
  std::vector<int64_t> fileSectors;
  std::string message;
};

/// Names the case in test output.
inline void PrintTo(const MalformedText& bad, std::ostream* out) {
  *out << bad.name;
}

}  // namespace korbix::test
