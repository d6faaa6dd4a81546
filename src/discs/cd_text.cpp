/*
 * Fetches CD-Text fields as strings passed through cleanOutsideName, and joins performer and title
 * into one line.
 */
#include "discs/cd_text.h"

#include "discs/outside_name.h"

namespace korbix {

std::string cdtextField(cdtext_t* text, cdtext_field_t field, track_t track) {
  if (text == nullptr) return {};
  const char* value = cdtext_get_const(text, field, track);
  return value != nullptr ? cleanOutsideName(value) : "";
}

std::string joinTitle(const std::string& performer, const std::string& title) {
  // With both empty the result is empty too, which readTitles counts as no title.
  if (performer.empty()) return title;
  if (title.empty()) return performer;
  return performer + " - " + title;
}

}  // namespace korbix
