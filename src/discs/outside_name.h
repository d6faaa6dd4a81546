#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace korbix {

/// A name that comes from outside the program (a look-up's answer, CD-Text, a cue sheet or a TOC
/// file, a file's tags or its file name) as the program keeps and shows it. Such a name may hold
/// anything, and it goes into the library, the boxes, the set files and the track lists of
/// recordings, so two kinds of character never pass:
/// - control characters (C0, DEL, C1): a line end or a tab splits a name over the lines or the
///   columns of a text file, an escape reaches a terminal, a NUL cuts the name short in a file;
/// - the characters that reorder the text around them (the bidirectional embeddings, overrides and
///   isolates): a right-to-left override shows the rest of a box back to front.
/// A line end, a tab or a line or paragraph separator becomes one space (none at either end);
/// the others go. Everything else stays, bytes that are not UTF-8 among it.
std::string cleanOutsideName(std::string_view utf8);
inline std::string cleanOutsideName(const char* utf8) {
  return cleanOutsideName(std::string_view(utf8));
}
inline std::string cleanOutsideName(const std::string& utf8) {
  return cleanOutsideName(std::string_view(utf8));
}
QString cleanOutsideName(const QString& name);

/// Outside text quoted in a message (a word of a damaged file, a file's name), as a terminal or a
/// box may show it: each character the rule above would not keep, and each byte that is not UTF-8,
/// is a "?", so that nothing of it can move the cursor, ring, reorder or garble what follows.
std::string printableText(std::string_view text);

}  // namespace korbix
