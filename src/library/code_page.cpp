#include "library/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>

#include "runtime/utf8.h"

namespace korbix {

namespace {

// windows-1251, bytes 0x80 to 0xFF; 0 marks the one byte (0x98) it leaves undefined.
constexpr std::array<char16_t, 128> kWindows1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  //
};

// Stand-ins for undefined bytes when the control character of the byte's number is taken: the
// private use area, which no code page maps a byte to.
constexpr char16_t kPrivateStandInBase = 0xF700;

// In UTF-8, a byte from 0x80 that begins no whole character reads as U+F700 plus the byte, from
// the same private use area, and writes back as that byte.
constexpr char32_t kUtf8StandInFirst = 0xF780;
constexpr char32_t kUtf8StandInLast = 0xF7FF;

constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

bool isSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

// "1252" means code page 1252, as users of the system this file format comes from name them.
QString iconvName(const QString& name) {
  bool digitsOnly = !name.isEmpty();
  for (QChar c : name) digitsOnly = digitsOnly && c.isDigit();
  return digitsOnly ? QStringLiteral("CP") + name : name;
}

bool isWindows1251(const QString& name) {
  const QString upper = name.trimmed().toUpper();
  return upper == QLatin1String("WINDOWS-1251") || upper == QLatin1String("CP1251") ||
         upper == QLatin1String("1251");
}

bool isUtf8(const QString& name) {
  const QString upper = name.trimmed().toUpper();
  return upper == QLatin1String("UTF-8") || upper == QLatin1String("UTF8");
}

/// The code point at `from` (a pair of surrogates taken together), and where the next one starts.
/// A lone surrogate is given as itself.
char32_t nextCodePoint(const char16_t*& from, const char16_t* end) {
  const char16_t unit = *from++;
  if (QChar::isHighSurrogate(unit) && from != end && QChar::isLowSurrogate(*from))
    return QChar::surrogateToUcs4(unit, *from++);
  return unit;
}

}  // namespace

std::unique_ptr<CodePage> CodePage::fromHighHalf(const QString& name, const std::array<char16_t, 128>& high) {
  std::unique_ptr<CodePage> page(new CodePage);
  page->name_ = name;
  std::array<bool, 256> defined{};
  for (int b = 0; b < 0x80; ++b) {
    page->toChar_[b] = static_cast<char16_t>(b);
    defined[b] = true;
  }
  for (int b = 0x80; b < 0x100; ++b) {
    page->toChar_[b] = high[b - 0x80];
    defined[b] = high[b - 0x80] != 0;
  }
  page->finish(defined);
  return page;
}

std::unique_ptr<CodePage> CodePage::fromIconv(const QString& name) {
  const QByteArray iconvCode = iconvName(name).toLatin1();
  iconv_t cd = iconv_open("UTF-16LE", iconvCode.constData());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  std::unique_ptr<CodePage> page(new CodePage);
  page->name_ = name;
  std::array<bool, 256> defined{};
  for (int b = 0; b < 256; ++b) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every byte
    char in = static_cast<char>(b);
    char out[16];
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (done == static_cast<size_t>(-1) || inLeft != 0) continue;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);  // flush a shift state, if any
    // One byte must give exactly one UTF-16 unit to be a character of a single-byte code page.
    if (sizeof out - outLeft != 2) continue;
    const auto unit =
        static_cast<char16_t>(static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8));
    if (isSurrogate(unit)) continue;
    page->toChar_[b] = unit;
    defined[b] = true;
  }
  iconv_close(cd);
  page->finish(defined);
  const int question = page->byteOf(U'?');
  if (question >= 0) page->replacement_ = static_cast<char>(question);
  return page;
}

void CodePage::finish(const std::array<bool, 256>& defined) {
  toByte_.assign(0x10000, 0);
  std::array<bool, 256> mapped{};
  for (int b = 0; b < 256; ++b) {
    if (!defined[b]) continue;
    uint16_t& slot = toByte_[toChar_[b]];
    // A character two bytes share belongs to the first; the second becomes undefined so that every
    // byte still reads back as itself.
    if (slot != 0) continue;
    slot = static_cast<uint16_t>(b + 1);
    mapped[b] = true;
  }
  for (int b = 0; b < 256; ++b) {
    if (mapped[b]) continue;
    char16_t standIn = static_cast<char16_t>(b);
    if (toByte_[standIn] != 0) standIn = static_cast<char16_t>(kPrivateStandInBase + b);
    toChar_[b] = standIn;
    toByte_[standIn] = static_cast<uint16_t>(b + 1);
  }
}

const CodePage& CodePage::windows1251() {
  static const std::unique_ptr<CodePage> page =
      fromHighHalf(QStringLiteral("windows-1251"), kWindows1251High);
  return *page;
}

const CodePage& CodePage::utf8() {
  static const std::unique_ptr<CodePage> page = [] {
    std::unique_ptr<CodePage> made(new CodePage);
    made->name_ = QStringLiteral("UTF-8");
    made->utf8_ = true;
    return made;
  }();
  return *page;
}

const CodePage* CodePage::named(const QString& name) {
  if (isWindows1251(name)) return &windows1251();
  if (isUtf8(name)) return &utf8();
  static std::mutex mutex;
  static std::map<QString, std::unique_ptr<CodePage>> pages;  // null: the system knows no such page
  const std::lock_guard lock(mutex);
  const QString key = iconvName(name.trimmed()).toUpper();
  auto it = pages.find(key);
  if (it == pages.end()) it = pages.emplace(key, fromIconv(name.trimmed())).first;
  return it->second.get();
}

int CodePage::byteOf(char32_t codePoint) const {
  if (codePoint > 0xFFFF) return -1;
  return static_cast<int>(toByte_[codePoint]) - 1;
}

QString CodePage::decode(std::string_view bytes) const {
  if (utf8_) return decodeUtf8(bytes);
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = QChar(toChar_[static_cast<uint8_t>(bytes[i])]);
  return text;
}

QString CodePage::decodeUtf8(std::string_view bytes) const {
  // Never more UTF-16 units than bytes: written in place, then cut to what was made.
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    if (byte < 0x80) {
      *out++ = QChar(static_cast<char16_t>(byte));
      ++at;
      continue;
    }
    const auto [c, length] = utf8CharacterAt(bytes, at);
    if (length == 0) {
      *out++ = QChar(static_cast<char16_t>(kUtf8StandInFirst - 0x80 + byte));
      ++at;
    } else if (QChar::requiresSurrogates(c)) {
      *out++ = QChar(QChar::highSurrogate(c));
      *out++ = QChar(QChar::lowSurrogate(c));
      at += static_cast<size_t>(length);
    } else {
      *out++ = QChar(static_cast<char16_t>(c));
      at += static_cast<size_t>(length);
    }
  }
  text.resize(out - text.constData());
  return text;
}

void CodePage::encodeAppend(QStringView text, std::string& out) const {
  if (utf8_) {
    encodeUtf8Append(text, out, kNoLimit);
  } else {
    encodeSingleByteAppend(text, out, kNoLimit);
  }
}

void CodePage::encodeSingleByteAppend(QStringView text, std::string& out, size_t maxBytes) const {
  const size_t start = out.size();
  const size_t room = std::min(static_cast<size_t>(text.size()), maxBytes);  // one byte per unit at most
  out.resize(start + room);
  char* to = out.data() + start;
  char* const last = to + room;
  const char16_t* from = text.utf16();
  const char16_t* end = from + text.size();
  while (from != end && to != last) {
    const char32_t c = nextCodePoint(from, end);
    // A character beyond the 16-bit range, or a lone surrogate: no single-byte code page holds it.
    const uint16_t slot = c > 0xFFFF || isSurrogate(static_cast<char16_t>(c)) ? 0 : toByte_[c];
    *to++ = slot != 0 ? static_cast<char>(slot - 1) : replacement_;
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

void CodePage::encodeUtf8Append(QStringView text, std::string& out, size_t maxBytes) const {
  const size_t start = out.size();
  // Three bytes per UTF-16 unit at most (a pair of surrogates gives four), written in place: a big
  // library's names are written at every exit.
  const size_t room = std::min(static_cast<size_t>(text.size()) * 3, maxBytes);
  out.resize(start + room);
  char* to = out.data() + start;
  char* const last = to + room;
  const char16_t* from = text.utf16();
  const char16_t* end = from + text.size();
  while (from != end) {
    const char32_t c = nextCodePoint(from, end);
    char bytes[4];
    int length = 1;
    if (c < 0x80) {
      bytes[0] = static_cast<char>(c);
    } else if (c >= kUtf8StandInFirst && c <= kUtf8StandInLast) {
      bytes[0] = static_cast<char>(c - kUtf8StandInFirst + 0x80);
    } else if (c <= 0xFFFF && isSurrogate(static_cast<char16_t>(c))) {
      bytes[0] = replacement_;
    } else {
      length = utf8Bytes(c, bytes);
    }
    // A name is cut before a character that would not fit whole, never inside one.
    if (last - to < length) break;
    for (int k = 0; k < length; ++k) *to++ = bytes[k];
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

std::string CodePage::encode(QStringView text) const {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  encodeAppend(text, out);
  return out;
}

QString CodePage::fit(const QString& text) const {
  return fit(text, kNoLimit);
}

QString CodePage::fit(const QString& text, size_t maxBytes) const {
  const QString composed = text.normalized(QString::NormalizationForm_C);
  std::string bytes;
  if (utf8_) {
    encodeUtf8Append(composed, bytes, maxBytes);
  } else {
    encodeSingleByteAppend(composed, bytes, maxBytes);
  }
  return decode(bytes);
}

bool CodePage::holds(QStringView text) const {
  const char16_t* from = text.utf16();
  const char16_t* end = from + text.size();
  while (from != end) {
    const char32_t c = nextCodePoint(from, end);
    const bool lone = c <= 0xFFFF && isSurrogate(static_cast<char16_t>(c));
    if (lone || (!utf8_ && (c > 0xFFFF || toByte_[c] == 0))) return false;
  }
  return true;
}

QStringList CodePage::unheld(const QString& text) const {
  const QString composed = text.normalized(QString::NormalizationForm_C);
  QStringList missing;
  const auto* from = reinterpret_cast<const char16_t*>(composed.utf16());
  const char16_t* end = from + composed.size();
  while (from != end) {
    const char16_t* at = from;
    nextCodePoint(from, end);
    const QStringView character(at, from - at);
    if (holds(character)) continue;
    const QString one = character.toString();
    if (!missing.contains(one)) missing << one;
  }
  return missing;
}

}  // namespace korbix
