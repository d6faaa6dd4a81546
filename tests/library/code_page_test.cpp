/*
 * Checks the turning of stored bytes into text and back, for single-byte code pages and for UTF-8.
 * Bytes that are read and written again must stay the same, even where they spell no character.
 * Text goes the other way through fit, which composes letters, puts a question mark for each
 * character not held and cuts to a byte limit; unheld names the characters it would replace. Pages
 * are looked up by name, and different names for one page give the same object.
 */
#include <gtest/gtest.h>

#include "library/code_page.h"

namespace korbix::test {
namespace {

std::string allBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

TEST(CodePage, Windows1251IsTheDefaultAndShowsTheNumeroSign) {
  const CodePage& page = CodePage::windows1251();
  EXPECT_EQ(CodePage::named(QStringLiteral("windows-1251")), &page);
  EXPECT_EQ(CodePage::named(QStringLiteral("CP1251")), &page);
  EXPECT_EQ(page.decode("Disk \xB9 0012-ABCD"), QStringLiteral("Disk \u2116 0012-ABCD"));
  EXPECT_EQ(page.decode("\xCF\xF0\xE8\xE2\xE5\xF2"), QStringLiteral("Привет"));
  // The literal is split because a hex escape takes in all the hex digits after it: the 5 would
  // otherwise become part of the escape for the numero sign.
  EXPECT_EQ(page.encode(QStringLiteral("Привет №5")),
            "\xCF\xF0\xE8\xE2\xE5\xF2 \xB9"
            "5");
}

// A file read and written again keeps every byte, even those the code page leaves undefined.
TEST(CodePage, EveryByteReadsBackAsItself) {
  for (const char* name : {"windows-1251", "windows-1252", "ISO-8859-5", "KOI8-R", "UTF-8"}) {
    SCOPED_TRACE(name);
    const CodePage* page = CodePage::named(QString::fromLatin1(name));
    ASSERT_NE(page, nullptr);
    const QString text = page->decode(allBytes());
    // This holds for UTF-8 too: counting upwards, the continuation bytes 80 to BF come before the
    // lead bytes, so no whole character beyond ASCII forms and each of the 256 bytes gives one
    // 16-bit unit.
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(page->encode(text), allBytes());
  }
}

TEST(CodePage, OtherCodePagesComeFromTheSystem) {
  const CodePage* western = CodePage::named(QStringLiteral("windows-1252"));
  ASSERT_NE(western, nullptr);
  EXPECT_EQ(western->decode("Disk \xB9 caf\xE9"), QStringLiteral("Disk \u00B9 caf\u00E9"));
  EXPECT_EQ(CodePage::named(QStringLiteral("1252")), CodePage::named(QStringLiteral("cp1252")));
  EXPECT_EQ(CodePage::named(QStringLiteral("no-such-code-page")), nullptr);
}

TEST(CodePage, CharactersTheCodePageCannotHoldBecomeQuestionMarks) {
  const CodePage& cyrillic = CodePage::windows1251();
  struct Case {
    QString typed;
    QString stored;
  };
  const Case cases[] = {
      {QStringLiteral("Привет"), QStringLiteral("Привет")},
      {QStringLiteral("Café"), QStringLiteral("Caf?")},
      {QStringLiteral("日本"), QStringLiteral("??")},
      // A character beyond 16 bits is one character, so one question mark.
      {QStringLiteral("a\U0001F600b"), QStringLiteral("a?b")},
      // A letter typed as a base letter with a combining mark is stored composed: и + breve is й.
      {QStringLiteral("\u0438\u0306"), QStringLiteral("\u0439")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(cyrillic.fit(c.typed), c.stored);
    EXPECT_EQ(cyrillic.decode(cyrillic.encode(c.stored)), c.stored);
  }
  const CodePage* western = CodePage::named(QStringLiteral("windows-1252"));
  ASSERT_NE(western, nullptr);
  // The accent is composed with its letter before the page is asked, so é survives, while the six
  // Cyrillic letters become six question marks.
  EXPECT_EQ(western->fit(QStringLiteral("Cafe\u0301 Привет")), QStringLiteral("Caf\u00E9 ??????"));
}

TEST(CodePage, Utf8ReadsWholeCharactersAndStandsInForBytesThatBeginNone) {
  const CodePage& page = CodePage::utf8();
  EXPECT_EQ(CodePage::named(QStringLiteral("utf8")), &page);
  EXPECT_FALSE(page.singleByte());
  EXPECT_TRUE(CodePage::windows1251().singleByte());
  struct Case {
    const char* name;
    std::string bytes;
    QString text;
  };
  // A byte that belongs to no whole character becomes U+F700 plus its value, so 0x80 gives U+F780,
  // and encode turns it back into that byte. The overlong, surrogate and beyond-range sequences
  // have the bit pattern of a character but are not allowed in UTF-8, so each of their bytes is
  // stood in for separately.
  const Case cases[] = {
      {"every length", "a\xC3\xA9\xE2\x99\xAA\xF0\x9F\x8E\xB5", QStringLiteral("aé♪🎵")},
      {"stray continuation",
       "a\x80"
       "b",
       QStringLiteral("a\uF780b")},
      {"cut short at the end", "x\xE2\x99", QStringLiteral("x\uF7E2\uF799")},
      {"cut short before ASCII",
       "\xC3"
       "a",
       QStringLiteral("\uF7C3a")},
      {"overlong", "\xC0\xAF", QStringLiteral("\uF7C0\uF7AF")},
      {"surrogate", "\xED\xA0\x80", QStringLiteral("\uF7ED\uF7A0\uF780")},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", QStringLiteral("\uF7F4\uF790\uF780\uF780")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(page.decode(c.bytes), c.text);
    EXPECT_EQ(page.encode(c.text), c.bytes);  // read and written again, the bytes stay
  }
}

TEST(CodePage, ANameIsCutBeforeAWholeCharacter) {
  struct Case {
    const CodePage* page;
    QString text;
    size_t maxBytes;
    QString cut;
  };
  const CodePage& utf8 = CodePage::utf8();
  const CodePage& cyrillic = CodePage::windows1251();
  // The limit counts encoded bytes: U+0416 takes two in UTF-8, so "ab" with it needs four, and a
  // limit of three leaves only "ab". Two characters of three bytes need six, so five leaves one.
  const Case cases[] = {
      {&utf8, QStringLiteral("ab\u0416"), 3, QStringLiteral("ab")},
      {&utf8, QStringLiteral("ab\u0416"), 4, QStringLiteral("ab\u0416")},
      {&utf8, QStringLiteral("\u591C\u591C"), 5, QStringLiteral("\u591C")},
      {&utf8, QStringLiteral("a🎵"), 4, QStringLiteral("a")},
      {&utf8, QStringLiteral("a🎵"), 5, QStringLiteral("a🎵")},
      {&cyrillic, QStringLiteral("Привет"), 4, QStringLiteral("Прив")},
      // Beyond 16 bits: one character, one question mark, one byte.
      {&cyrillic, QStringLiteral("a🎵b"), 2, QStringLiteral("a?")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.maxBytes));
    EXPECT_EQ(c.page->fit(c.text, c.maxBytes), c.cut);
  }
}

TEST(CodePage, UnheldNamesEachCharacterOnceAsItIsStored) {
  const CodePage& cyrillic = CodePage::windows1251();
  EXPECT_EQ(cyrillic.unheld(QStringLiteral("Привет №5 – ok")), QStringList());
  // é stands twice but is named once, in order of first appearance; Ж and the spaces are held.
  EXPECT_EQ(cyrillic.unheld(QStringLiteral("é😀é Ж ♪")),
            (QStringList{QStringLiteral("é"), QStringLiteral("😀"), QStringLiteral("♪")}));
  EXPECT_EQ(cyrillic.unheld(QStringLiteral("e\u0301")), QStringList{QStringLiteral("é")});
  EXPECT_TRUE(CodePage::utf8().unheld(QStringLiteral("é😀 夜 Λ Ж ♪")).isEmpty());
  // A lone surrogate is half of a pair and has no UTF-8 form, so even this page cannot hold it.
  EXPECT_EQ(CodePage::utf8().unheld(QString(QChar(0xD800))), QStringList{QString(QChar(0xD800))});
}

}  // namespace
}  // namespace korbix::test
