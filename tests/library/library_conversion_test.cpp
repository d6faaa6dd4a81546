// Moving a library to another code page: every name kept, or nothing changed.

#include "library/library_conversion.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "library/code_page.h"
#include "library/library_file.h"
#include "library/library_location.h"
#include "library_fixtures.h"

namespace korbix::test {
namespace {

// Every test gets a fresh temporary directory holding just what the test writes into it. The
// conversion is given the directory, not a file name, so what it finds there decides its result.
class LibraryConversionTest : public testing::Test {
 protected:
  // The file closes at the end of the helper, so the bytes are on disk before a conversion looks
  // for them. A failed ASSERT returns from this helper only, not from the test that called it.
  void write(const QString& name, const std::string& bytes) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  // When the file gives no value the result is "(none)", which no test here writes, so the
  // comparison fails with a readable text instead of an empty optional being dereferenced.
  std::string read(const QString& name) const {
    return readWholeFile(dir_.filePath(name)).value_or("(none)");
  }
  /// The files beside the library, other than the library itself.
  QStringList copiesAside() const {
    // The dot after CDL in the pattern is what leaves the library itself out.
    return QDir(dir_.path()).entryList({QStringLiteral("Korbix.CDL.*")}, QDir::Files);
  }
  // Both names must be ones CodePage::named knows, because its results are dereferenced unchecked.
  LibraryConversion convert(const char* from, const char* to) {
    return convertLibrary(QDir(dir_.path()), *CodePage::named(QString::fromLatin1(from)),
                          *CodePage::named(QString::fromLatin1(to)));
  }

  QTemporaryDir dir_;
};

/// A library whose names are given as text, in the code page `page`.
std::string libraryOf(const CodePage& page, const QString& disk, const QStringList& tracks) {
  // Names are encoded here, so serializeLibrary handles bytes alone and the same texts can be laid
  // out in either page for comparison.
  LibraryFileDisk d{"0012-ABCD", page.encode(disk), {}};
  for (const QString& track : tracks) d.tracks.push_back({page.encode(track), 0x00000401});
  // The second disk is plain ASCII, whose bytes are equal in both pages, so a conversion has to
  // carry it over unchanged.
  return serializeLibrary({d, LibraryFileDisk{"0034-EF01", "Second", {{"B", 0x00000203}}}});
}

TEST_F(LibraryConversionTest, ToUtf8KeepsEveryNameAndTheOldFileAside) {
  const CodePage& cyrillic = CodePage::windows1251();
  const QString disk = QStringLiteral("Ночные огни – «Лучшее» №2");
  // 63 Cyrillic letters take 126 bytes in UTF-8, the longest such name that fits in 127; a 64th
  // would make 128 and the conversion would be refused.
  const QStringList tracks = {QStringLiteral("Первая"), QString(127, QChar(0x0416)).left(63),
                              QStringLiteral("Intro")};
  const std::string before = libraryOf(cyrillic, disk, tracks);
  write(QStringLiteral("Korbix.CDL"), before);

  const LibraryConversion done = convert("windows-1251", "UTF-8");
  ASSERT_TRUE(done.ok) << done.message.toStdString();
  // Compared with a library laid out directly in UTF-8, so an error that a decode and encode round
  // trip would cancel out still shows.
  EXPECT_EQ(read(QStringLiteral("Korbix.CDL")), libraryOf(CodePage::utf8(), disk, tracks));
  // An ASSERT, since the lines below index the first entry.
  ASSERT_EQ(copiesAside().size(), 1);
  EXPECT_TRUE(copiesAside()[0].startsWith(QStringLiteral("Korbix.CDL.windows-1251-")));
  EXPECT_EQ(read(copiesAside()[0]), before);
  EXPECT_TRUE(done.message.contains(copiesAside()[0])) << done.message.toStdString();

  // And back: the same bytes as at first.
  const LibraryConversion back = convert("UTF-8", "windows-1251");
  // Every character used exists in both pages, so the second conversion has nothing to refuse and
  // can restore the bytes exactly.
  ASSERT_TRUE(back.ok) << back.message.toStdString();
  EXPECT_EQ(read(QStringLiteral("Korbix.CDL")), before);
}

// One name that cannot survive the conversion from page `from` to page `to`, and the message line
// that has to report it.
struct Unkept {
  const char* name;
  const char* from;
  const char* to;
  QString trackName;
  QString says;  // the line of the message that names it
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Unkept; failures then show the short name instead of a dump of the object.
void PrintTo(const Unkept& unkept, std::ostream* out) {
  *out << unkept.name;
}

class UnkeptNames : public LibraryConversionTest, public testing::WithParamInterface<Unkept> {};

// A track that converts well stands before the bad one, so the report has to give the bad one's
// own position, track 2 counted from 1, and one bad name has to stop the whole file.
TEST_P(UnkeptNames, RefuseTheConversionAndLeaveTheFileAsItWas) {
  const Unkept& c = GetParam();
  const std::string before = libraryOf(*CodePage::named(QString::fromLatin1(c.from)), QStringLiteral("Disk"),
                                       {QStringLiteral("fine"), c.trackName});
  // Written in lower case because the message quotes the file's name as it is spelled on disk.
  write(QStringLiteral("korbix.cdl"), before);

  const LibraryConversion done = convert(c.from, c.to);
  EXPECT_FALSE(done.ok);
  EXPECT_TRUE(done.message.contains(c.says)) << done.message.toStdString();
  EXPECT_TRUE(done.message.contains(QStringLiteral("were left as they were"))) << done.message.toStdString();
  EXPECT_EQ(read(QStringLiteral("korbix.cdl")), before);
  EXPECT_TRUE(copiesAside().isEmpty());
  // Copies are looked for under this file's own spelling too.
  EXPECT_TRUE(QDir(dir_.path()).entryList({QStringLiteral("korbix.cdl.*")}, QDir::Files).isEmpty());
}

// In the first case the dash exists in windows-1251 and is not reported, while é, which occurs
// twice, is listed once. In the second, 100 letters are 100 bytes in windows-1251 but 200 in
// UTF-8, over the limit of 127.
INSTANTIATE_TEST_SUITE_P(
    Names, UnkeptNames,
    testing::Values(
        Unkept{"CharactersTheTargetLacks", "UTF-8", "windows-1251", QStringLiteral("Beyoncé – Déjà Vu ♪"),
               QStringLiteral("  korbix.cdl, disk 1, track 2 \"Beyoncé – Déjà Vu ♪\": cannot hold é à ♪")},
        Unkept{"TooLongInTheTarget", "windows-1251", "UTF-8", QString(100, QChar(0x0416)),
               QStringLiteral("  korbix.cdl, disk 1, track 2 \"") + QString(100, QChar(0x0416)) +
                   QStringLiteral("\": 200 bytes, more than the 127 a name may have")}));

TEST_F(LibraryConversionTest, WithoutALibraryNothingIsWritten) {
  // The directory is still empty, so this is also the case of a wrong folder being chosen.
  const LibraryConversion done = convert("windows-1251", "UTF-8");
  EXPECT_FALSE(done.ok);
  EXPECT_TRUE(done.message.startsWith(QStringLiteral("There is no library file in")))
      << done.message.toStdString();
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(LibraryConversionTest, AnUnreadableLibraryIsLeftAsItWas) {
  // These are 13 bytes, as long as a whole signature, so the reader can reject them as a wrong
  // format; a shorter text would give the stream read error.
  write(QStringLiteral("Korbix.CDL"), "not a library");
  const LibraryConversion done = convert("windows-1251", "UTF-8");
  EXPECT_FALSE(done.ok);
  EXPECT_TRUE(done.message.contains(QStringLiteral("Wrong file format"))) << done.message.toStdString();
  EXPECT_EQ(read(QStringLiteral("Korbix.CDL")), "not a library");
  EXPECT_TRUE(copiesAside().isEmpty());
}

}  // namespace
}  // namespace korbix::test
