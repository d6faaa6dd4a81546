/*
 * Decides which encoding a cue sheet's bytes are in and turns them into UTF-8. sheetTextToUtf8()
 * tries a byte-order mark first, then UTF-8 validity, and falls back to the single-byte converter
 * its caller passes. That converter normally comes from sheetCodePage(), one setting shared by the
 * whole process, which setSheetCodePage() replaces without a lock and so must run before other
 * threads read it.
 */
#include "discs/sheet_text.h"

#include <array>
#include <cstdint>

#include "runtime/utf8.h"

namespace korbix {

namespace {

// windows-1252, bytes 0x80 to 0x9F; 0 marks the bytes it leaves undefined.
constexpr std::array<char16_t, 32> kWindows1252Low = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       //
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  //
};

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(char32_t c, std::string& out) {
  char bytes[4];
  out.append(bytes, static_cast<size_t>(utf8Bytes(c, bytes)));
}

/// UTF-16 of the given byte order in UTF-8; a surrogate without its partner becomes U+FFFD, and an
/// odd byte at the end is left out.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unitAt = [&](size_t at) {
    const auto first = static_cast<uint8_t>(bytes[at]);
    const auto second = static_cast<uint8_t>(bytes[at + 1]);
    return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    char32_t unit = unitAt(at);
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
      const char32_t low = unitAt(at + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        // The extra step of 2 keeps the low half from being read again as a lone surrogate.
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    appendUtf8(unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit, out);
  }
  return out;
}

SingleByteToUtf8& codePageSetting() {
  // A function-local static is built on first use, so the setting exists even if another static
  // initialiser asks for it.
  static SingleByteToUtf8 setting = windows1252ToUtf8;
  return setting;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    if (static_cast<uint8_t>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const int length = utf8CharacterAt(bytes, at).second;
    if (length == 0) return false;
    at += static_cast<size_t>(length);
  }
  return true;
}

std::string windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char byte : bytes) {
    const auto b = static_cast<uint8_t>(byte);
    // Bytes outside the table, and its 0 entries, keep their own number as code point, as in ISO
    // 8859-1.
    const char16_t mapped = b >= 0x80 && b < 0xA0 ? kWindows1252Low[b - 0x80] : 0;
    appendUtf8(mapped != 0 ? mapped : b, out);
  }
  return out;
}

std::string sheetTextToUtf8(std::string_view bytes, const SingleByteToUtf8& singleByte) {
  if (bytes.substr(0, 2) == "\xFF\xFE") return utf16ToUtf8(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return utf16ToUtf8(bytes.substr(2), true);
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (isValidUtf8(bytes)) return std::string(bytes);
  return singleByte(bytes);
}

void setSheetCodePage(SingleByteToUtf8 toUtf8) {
  // An empty function restores windows-1252, so the setting can be called at any time.
  codePageSetting() = toUtf8 ? std::move(toUtf8) : SingleByteToUtf8(windows1252ToUtf8);
}

const SingleByteToUtf8& sheetCodePage() {
  return codePageSetting();
}

}  // namespace korbix
