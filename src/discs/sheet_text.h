#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace korbix {

// Cue sheets come in whatever encoding the ripper's system used: UTF-8 (with or without a
// byte-order mark), UTF-16 with a byte-order mark, or most often the single-byte code page of a
// Windows system. Read in the wrong one, every accented letter of a title is lost.

/// Turns the text of a single-byte code page into UTF-8: each byte one character.
using SingleByteToUtf8 = std::function<std::string(std::string_view)>;

/// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points beyond
/// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

/// windows-1252 text in UTF-8: ISO 8859-1 with the printable characters of 0x80 to 0x9F. Its five
/// undefined bytes stay the control characters of their numbers.
std::string windows1252ToUtf8(std::string_view bytes);

/// The text of a cue sheet in UTF-8, without a byte-order mark: UTF-16 when it starts with a
/// UTF-16 byte-order mark, as it is when it is valid UTF-8, else read with `singleByte`.
std::string sheetTextToUtf8(std::string_view bytes, const SingleByteToUtf8& singleByte);

/// The single-byte code page that cue sheets which are not UTF-8 are read in: windows-1252 until it
/// is set. Set once at start, before any image is opened (it is read from any thread after that).
void setSheetCodePage(SingleByteToUtf8 toUtf8);
const SingleByteToUtf8& sheetCodePage();

}  // namespace korbix
