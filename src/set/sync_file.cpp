/*
 * Writes a set's sync data as lines of text and reads it back strictly. syncFileText puts the
 * header first and the entry count second, and parseSyncFile relies on that order: it checks the
 * header and the count's place itself, then hands each line, split into words, to takeLine, which
 * fills the SetSyncData. The first line that fails ends the reading with a reason in `why`, so a
 * caller gets complete data or none.
 */
#include "set/sync_file.h"

#include <charconv>
#include <sstream>

namespace korbix {

namespace {

// The first line; the number is the format's version, raised when a reader of this one would
// misread a later file.
constexpr std::string_view kHeader = "korbix set sync 1";
// Wider than what the Sync menu offers, whose longest glide is 16 bars; 0 is accepted as well.
constexpr int kMaxGlideBars = 64;
// As many entries as a set file can count.
constexpr int kMaxEntries = INT32_MAX;

std::string_view yesNo(bool on) {
  return on ? "yes" : "no";
}

std::optional<bool> parseYesNo(std::string_view word) {
  if (word == "yes") return true;
  if (word == "no") return false;
  return std::nullopt;
}

// The whole word must be the number: "12x" fails because the parse stops before the x, and a
// number too big for 64 bits fails too. A minus sign parses, so callers check the range
// themselves.
std::optional<int64_t> parseNumber(std::string_view word) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

bool fail(std::string& why, const char* what) {
  why = what;
  return false;
}

// The words are views into `line` and last only as long as its text. A run of spaces separates
// like a single one; a tab counts as part of a word.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t from = line.find_first_not_of(' ', at);
    if (from == std::string_view::npos) break;
    // For the last word find returns npos, the largest size_t, and min brings it back to the
    // line's end.
    const size_t to = std::min(line.find(' ', from), line.size());
    words.push_back(line.substr(from, to - from));
    at = to;
  }
  return words;
}

/// Takes up one line of the file into `data`; false, with `why` set, when it cannot.
bool takeLine(const std::vector<std::string_view>& w, SetSyncData& data, std::string& why) {
  const std::string_view key = w[0];
  if (key == "entries" && w.size() == 2) {
    const auto n = parseNumber(w[1]);
    if (!n || *n < 0 || *n > kMaxEntries) return fail(why, "an entry count out of range");
    data.entryCount = static_cast<int>(*n);
  } else if (key == "glide-bars" && w.size() == 2) {
    const auto n = parseNumber(w[1]);
    if (!n || *n < 0 || *n > kMaxGlideBars) return fail(why, "a glide out of range");
    data.choices.glideBars = static_cast<int>(*n);
  } else if (key == "hold-tempo" && w.size() == 2) {
    const auto on = parseYesNo(w[1]);
    if (!on) return fail(why, "a hold-tempo that is neither yes nor no");
    data.choices.holdTempo = *on;
  } else if (key == "key-lock" && w.size() == 3) {
    const auto one = parseYesNo(w[1]);
    const auto two = parseYesNo(w[2]);
    if (!one || !two) return fail(why, "a key lock that is neither yes nor no");
    data.keyLocks = {*one, *two};
  } else if (key == "sync" && w.size() == 4) {
    // The index is checked against entryCount, which is why the count has to be read before the
    // marks.
    const auto index = parseNumber(w[1]);
    const auto track = parseNumber(w[3]);
    if (!index || *index < 1 || *index > data.entryCount || !track || *track < 1 || *track > INT32_MAX)
      return fail(why, "a Sync mark on no entry of the set");
    const int at = static_cast<int>(*index) - 1;
    // Indexes must rise strictly, which also refuses duplicates: after "sync 3" the last index is
    // 2, and a second "sync 3" gives 2 again.
    if (!data.marks.empty() && data.marks.back().index >= at) return fail(why, "Sync marks out of order");
    data.marks.push_back({at, std::string(w[2]), static_cast<int32_t>(*track)});
  } else {
    // A known key with the wrong number of words ends up here as well.
    why = "a line it does not know";
    return false;
  }
  return true;
}

}  // namespace

QString syncFileOf(const QString& setFile) {
  return setFile + QStringLiteral(".sync");
}

std::string syncFileText(const SetSyncData& data) {
  std::ostringstream out;
  out << kHeader << '\n';
  out << "entries " << data.entryCount << '\n';
  out << "glide-bars " << data.choices.glideBars << '\n';
  out << "hold-tempo " << yesNo(data.choices.holdTempo) << '\n';
  out << "key-lock " << yesNo(data.keyLocks[0]) << ' ' << yesNo(data.keyLocks[1]) << '\n';
  // Counted from 1, as the set list and the timeline count them.
  for (const SetSyncData::Mark& mark : data.marks)
    out << "sync " << mark.index + 1 << ' ' << mark.diskId << ' ' << mark.trackNo << '\n';
  return out.str();
}

std::optional<SetSyncData> parseSyncFile(std::string_view text, std::string& why) {
  if (static_cast<int64_t>(text.size()) > kMaxSyncFileBytes) {
    why = "it is far too long";
    return std::nullopt;
  }
  SetSyncData data;
  bool first = true;
  bool counted = false;
  size_t at = 0;
  while (at < text.size()) {
    // Every line, the last one included, must end in a newline; text left over without one is
    // taken as a file that was not written to its end.
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      why = "it is cut short";
      return std::nullopt;
    }
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (first) {
      if (line != kHeader) {
        // A matching start with another number is a sync file of another version, which earns its
        // own message.
        why = line.starts_with("korbix set sync ") ? "it is of a version this Korbix does not read"
                                                   : "it is not a sync file";
        return std::nullopt;
      }
      first = false;
      continue;
    }
    const std::vector<std::string_view> words = wordsOf(line);
    if (words.empty()) {
      why = "an empty line";
      return std::nullopt;
    }
    // The count comes first, once: the marks are checked against it.
    if (counted == (words[0] == "entries")) {
      // The two flags are equal in just two cases: both true is a repeated count, both false is a
      // value ahead of the count.
      why = counted ? "a second entry count" : "no entry count before its values";
      return std::nullopt;
    }
    counted = true;
    // Lines other than the count may be absent, and their defaults then stand; a repeated setting
    // replaces the earlier one.
    if (!takeLine(words, data, why)) return std::nullopt;
  }
  // Reached with no text at all, or with a header and nothing after it.
  if (first || !counted) {
    why = "it is empty";
    return std::nullopt;
  }
  return data;
}

}  // namespace korbix
