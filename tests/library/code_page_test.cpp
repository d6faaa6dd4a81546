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
  EXPECT_EQ(western->fit(QStringLiteral("Cafe\u0301 Привет")), QStringLiteral("Caf\u00E9 ??????"));
}

}  // namespace
}  // namespace korbix::test
