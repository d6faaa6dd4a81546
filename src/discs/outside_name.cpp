#include "discs/outside_name.h"

#include "runtime/utf8.h"

namespace korbix {

namespace {

enum class InName { Keep, Space, Drop };

/// The one rule: what a character of an outside name becomes.
InName roleInName(char32_t c) {
  switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case 0x85:    // next line
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
      return InName::Space;
    default:
      break;
  }
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return InName::Drop;
  // Left-to-right and right-to-left embedding, pop, left-to-right and right-to-left override;
  // the isolates.
  if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return InName::Drop;
  return InName::Keep;
}

/// Builds the clean name piece by piece: one space for each run of separators between kept text,
/// none where a space is there already.
template <typename Text>
class CleanName {
 public:
  void add(char32_t c, const Text& piece) {
    switch (roleInName(c)) {
      case InName::Keep:
        if (spacePending_ && !text_.isEmptyText() && !lastWasSpace_ && c != U' ') text_.append(Text::space());
        spacePending_ = false;
        lastWasSpace_ = c == U' ';
        text_.append(piece);
        break;
      case InName::Space:
        spacePending_ = true;
        break;
      case InName::Drop:
        break;
    }
  }
  Text take() { return std::move(text_); }

 private:
  Text text_;
  bool spacePending_ = false;
  bool lastWasSpace_ = false;
};

// What decodeAt gives for a byte that begins no well-formed sequence.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

/// The first character of `text` at `at` and how many bytes it takes: a well-formed UTF-8 sequence
/// decoded, or kNoCharacter for a byte alone that begins none.
char32_t decodeAt(std::string_view text, size_t at, size_t& length) {
  length = 1;
  if (static_cast<unsigned char>(text[at]) < 0x80) return static_cast<unsigned char>(text[at]);
  const auto [c, bytes] = utf8CharacterAt(text, at);
  if (bytes == 0) return kNoCharacter;
  length = static_cast<size_t>(bytes);
  return c;
}

struct Utf8Text {
  std::string bytes;
  bool isEmptyText() const { return bytes.empty(); }
  void append(const Utf8Text& piece) { bytes += piece.bytes; }
  static Utf8Text space() { return {" "}; }
};

struct Utf16Text {
  QString chars;
  bool isEmptyText() const { return chars.isEmpty(); }
  void append(const Utf16Text& piece) { chars += piece.chars; }
  static Utf16Text space() { return {QStringLiteral(" ")}; }
};

}  // namespace

std::string cleanOutsideName(std::string_view utf8) {
  CleanName<Utf8Text> clean;
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 1;
    const char32_t c = decodeAt(utf8, at, length);
    // A byte that is not UTF-8 is no control character: it stays (a name in a single-byte code page).
    clean.add(c == kNoCharacter ? U'?' : c, {std::string(utf8.substr(at, length))});
    at += length;
  }
  return clean.take().bytes;
}

std::string printableText(std::string_view text) {
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    size_t length = 1;
    const char32_t c = decodeAt(text, at, length);
    if (c == kNoCharacter || roleInName(c) != InName::Keep) {
      shown += '?';
    } else {
      shown.append(text.substr(at, length));
    }
    at += length;
  }
  return shown;
}

QString cleanOutsideName(const QString& name) {
  CleanName<Utf16Text> clean;
  // Every character the rule touches is in the basic plane: a surrogate is kept as it is.
  for (const QChar c : name) clean.add(c.unicode(), {QString(c)});
  return clean.take().chars;
}

}  // namespace korbix
