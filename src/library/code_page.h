#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korbix {

/// A code page: how the names in the library and set files turn into text and back. Most are
/// single-byte code pages, one byte per character; UTF-8 holds every character in one to four bytes.
///
/// Every one of the 256 bytes decodes to one character and encodes back to the same byte, so a file
/// read and written again keeps its bytes even where the code page leaves a byte undefined (such a
/// byte shows as the control character of the same number, as the system this file format comes
/// from shows it). In UTF-8 a byte that begins no whole character shows as a private-use stand-in
/// (U+F780 to U+F7FF) that encodes back to it. A character that the code page cannot hold encodes as
/// '?'.
///
/// Immutable once built; the shared instances of `named` live as long as the program.
class CodePage {
 public:
  /// The code page of that name ("windows-1251", "cp1252", "ISO-8859-5", "UTF-8", ...), or nullptr
  /// when the system knows no such code page. windows-1251 and UTF-8 are built in; the others come
  /// from iconv.
  static const CodePage* named(const QString& name);
  /// The built-in default, windows-1251.
  static const CodePage& windows1251();
  static const CodePage& utf8();

  QString name() const { return name_; }
  /// True for a code page of one byte per character.
  bool singleByte() const { return !utf8_; }

  QString decode(std::string_view bytes) const;
  /// Appends the bytes of `text` to `out`, '?' for each character the code page cannot hold.
  void encodeAppend(QStringView text, std::string& out) const;
  std::string encode(QStringView text) const;
  /// The text as the file will store it: composed (NFC), with every character the code page cannot
  /// hold replaced by '?'.
  QString fit(const QString& text) const;
  /// The same, cut to at most `maxBytes` bytes of the code page, always before a whole character.
  QString fit(const QString& text, size_t maxBytes) const;
  /// True when every character of `text` survives encode() unchanged.
  bool holds(QStringView text) const;
  /// The characters of `text` that the code page cannot hold, each once, in the order they first
  /// appear; empty when it holds them all. Composed first, as fit() stores them.
  QStringList unheld(const QString& text) const;

  /// Builds a code page from the characters of bytes 0x80 to 0xFF (0 where undefined); bytes below
  /// 0x80 are ASCII. For tables of one's own and for tests.
  static std::unique_ptr<CodePage> fromHighHalf(const QString& name, const std::array<char16_t, 128>& high);

 private:
  CodePage() = default;
  /// Fills the reverse table and gives undefined bytes their stand-in characters.
  void finish(const std::array<bool, 256>& defined);
  static std::unique_ptr<CodePage> fromIconv(const QString& name);
  int byteOf(char32_t codePoint) const;
  QString decodeUtf8(std::string_view bytes) const;
  void encodeUtf8Append(QStringView text, std::string& out, size_t maxBytes) const;
  void encodeSingleByteAppend(QStringView text, std::string& out, size_t maxBytes) const;

  QString name_;
  bool utf8_ = false;
  std::array<char16_t, 256> toChar_{};
  // Indexed by UTF-16 code unit: the byte + 1, or 0 when the code page has no byte for it.
  std::vector<uint16_t> toByte_;
  char replacement_ = '?';
};

}  // namespace korbix
