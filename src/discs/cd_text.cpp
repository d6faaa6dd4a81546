#include "discs/cd_text.h"

namespace korbix {

std::string cdtextField(cdtext_t* text, cdtext_field_t field, track_t track) {
  if (text == nullptr) return {};
  const char* value = cdtext_get_const(text, field, track);
  return value != nullptr ? value : "";
}

std::string joinTitle(const std::string& performer, const std::string& title) {
  if (performer.empty()) return title;
  if (title.empty()) return performer;
  return performer + " - " + title;
}

std::string latin1ToUtf8(std::string_view text) {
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
