// "Add from CD1/CD2" names a new disk by the names its disc carries, and by the defaults elsewhere.

#include <gtest/gtest.h>

#include <QApplication>

#include "device/cd_drive.h"
#include "discs/disc_image.h"
#include "library_fixtures.h"
#include "library_test_support.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

// One case: what the drive reports (`discTitle`, `trackTitles`) and what the library must then
// hold (`diskName`, `trackNames`). The test body inserts two tracks and reads `trackNames[0]` and
// `[1]`, so a case must give two expected names, while `trackTitles` may be empty.
struct Named {
  const char* name;
  std::string discTitle;
  std::vector<std::string> trackTitles;
  QString diskName;
  std::vector<QString> trackNames;
};

void PrintTo(const Named& named, std::ostream* out) {
  *out << named.name;
}

class AddNames : public LibraryFixture, public testing::WithParamInterface<Named> {};

TEST_P(AddNames, TheNewDiskTakesTheDiscsNamesWhereItHasThem) {
  const Named& named = GetParam();
  ASSERT_TRUE(startForm());
  // Track lengths are packed with the minutes in the low byte, then seconds, then frames:
  // 0x00001E03 is 3 min 30 s 0 frames, and 0x00202104 is 4 min 33 s 32 frames.
  insertDisk(cd1, kIdentity0012ABCD, {0x00001E03, 0x00202104});
  cd1->setTitles(named.discTitle, named.trackTitles);
  form->Add1->trigger();
  ASSERT_EQ(library().diskCount(), 1);
  EXPECT_EQ(library().diskName(0), named.diskName);
  EXPECT_EQ(form->eLDisk->text(), named.diskName);
  const StringList tracks = {{named.trackNames[0], 0x00001E03}, {named.trackNames[1], 0x00202104}};
  EXPECT_EQ(library().disk(0).slTracks(), tracks);
  EXPECT_EQ(form->lbLTracks->lines(), tracks);
}

// Each name falls back on its own: in the second case the disc title is kept while the untitled
// first track becomes "Track 1"; in the third the track titles are kept while the disk is named by
// its identity, 0012-ABCD.
INSTANTIATE_TEST_SUITE_P(Discs, AddNames,
                         testing::Values(
                             // CD-Text of a physical disc, or a cue sheet's PERFORMER and TITLE lines.
                             Named{"PerformerAndTitles",
                                   "The Examples - Night Drive",
                                   {"The Examples - First Light", "A Guest - Second"},
                                   QStringLiteral("The Examples - Night Drive"),
                                   {QStringLiteral("First Light"), QStringLiteral("A Guest - Second")}},
                             // A folder of tagged files: the album tag, and each file's title.
                             Named{"TitleAloneAndATrackWithout",
                                   "Night Drive",
                                   {"", "Second"},
                                   QStringLiteral("Night Drive"),
                                   {QStringLiteral("Track 1"), QStringLiteral("Second")}},
                             Named{"TrackTitlesWithoutADiscTitle",
                                   "",
                                   {"One", "Two"},
                                   QStringLiteral("Disk № 0012-ABCD"),
                                   {QStringLiteral("One"), QStringLiteral("Two")}},
                             Named{"NoNames",
                                   "",
                                   {},
                                   QStringLiteral("Disk № 0012-ABCD"),
                                   {QStringLiteral("Track 1"), QStringLiteral("Track 2")}}));

TEST_F(LibraryFixture, AddFromAFolderOfTaggedFilesNamesTheDiskAndTracksByTheirTags) {
  QDir(path(QString())).mkdir(QStringLiteral("rip"));
  // One factor of 2 is the seconds, the other the channels: 176400 samples are 88200 per channel
  // at 44100 a second. That matches the 0x00000200 (0 min 2 s 0 frames) the drive reports for each
  // track below.
  const std::vector<int16_t> second(2 * 44100 * 2, 100);  // two seconds
  writeTaggedFlac(path(QStringLiteral("rip/1.flac")).toStdString(), second,
                  {"First Light", "The Examples", "Night Drive"});
  writeTaggedFlac(path(QStringLiteral("rip/2.flac")).toStdString(), second,
                  {"Second", "The Examples", "Night Drive"});
  writeTaggedFlac(path(QStringLiteral("rip/3.flac")).toStdString(), second,
                  {"Third", "The Examples", "Night Drive"});
  const auto disc = openDiscImage(path(QStringLiteral("rip")).toStdString());
  // The drive tells what a virtual drive holding this folder tells.
  insertDisk(cd1, kIdentity0012ABCD, {0x00000200, 0x00000200, 0x00000200});
  cd1->setTitles(disc->title(), disc->trackTitles());
  ASSERT_TRUE(startForm());
  form->Add1->trigger();
  ASSERT_EQ(library().diskCount(), 1);
  // The files' shared artist names the disk with the album, and the tracks by their titles alone.
  EXPECT_EQ(library().diskName(0), QStringLiteral("The Examples - Night Drive"));
  const StringList tracks = {{QStringLiteral("First Light"), 0x00000200},
                             {QStringLiteral("Second"), 0x00000200},
                             {QStringLiteral("Third"), 0x00000200}};
  EXPECT_EQ(library().disk(0).slTracks(), tracks);
}

TEST_F(LibraryFixture, AddUnderASingleByteCodePageSaysOnceWhichNamesLostWhichCharacters) {
  ASSERT_TRUE(startForm());  // windows-1251: Cyrillic, but no accented Latin letters
  insertDisk(cd1, kIdentity0012ABCD, {0x00001E03, 0x00202104, 0x00003000});
  // The titles are UTF-8 spelled out in bytes; \xC3\xA9, for one, is é. "Ca va" is plain ASCII,
  // loses nothing, and so must not appear in the box.
  cd1->setTitles("Caf\xC3\xA9 M\xC3\xBCller - \xC3\x89t\xC3\xA9",
                 {"Ca va", "\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C \xE2\x99\xAA", "D\xC3\xA9j\xC3\xA0 vu"});
  dialogs.clear();
  form->Add1->trigger();
  ASSERT_EQ(library().diskCount(), 1);
  EXPECT_EQ(library().diskName(0), QStringLiteral("Caf? M?ller - ?t?"));
  EXPECT_EQ(library().disk(0).slTracks()[1].text, QStringLiteral("Ночь ?"));
  ASSERT_EQ(boxes(QStringLiteral("CDLib error")).size(), 1u);
  // The disk name comes first, then the tracks in order, each followed by its lost characters,
  // once each, in the order they first occur: the title loses é twice, but its line reads "é ü É".
  EXPECT_EQ(
      boxes(QStringLiteral("CDLib error"))[0].text,
      QStringLiteral("Some of the disc's names hold characters that cannot be kept in windows-1251; they "
                     "were stored with \"?\" in their place:\n"
                     "Café Müller - Été: é ü É\nНочь ♪: ♪\nDéjà vu: é à\n"
                     "Start Korbix with --codepage UTF-8 to keep names in every script."));

  // Names the code page holds are added without a word.
  insertDisk(cd2, kIdentity0034EF01, {0x00001E03});
  cd2->setTitles("\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C", {"Intro"});
  form->getCD21->trigger();
  EXPECT_EQ(library().diskCount(), 2);
  // The dialogs were not cleared after the first add, so a count still at 1 means the second add
  // showed no such box.
  EXPECT_EQ(boxes(QStringLiteral("CDLib error")).size(), 1u);
}

TEST_F(LibraryFixture, AddListsNoMoreThanEightDamagedNamesAndCountsTheRest) {
  ASSERT_TRUE(startForm());
  insertDisk(cd1, kIdentity0012ABCD, std::vector<uint32_t>(11, 0x00001E03));
  std::vector<std::string> titles;
  for (int i = 1; i <= 11; ++i) titles.push_back("Caf\xC3\xA9 " + std::to_string(i));
  // With no disc title the disk takes its default name, whose characters windows-1251 holds, so
  // the eleven tracks are the sole damaged names: 8 are listed and 11 - 8 = 3 are counted.
  cd1->setTitles("", titles);
  dialogs.clear();
  form->Add1->trigger();
  ASSERT_EQ(boxes(QStringLiteral("CDLib error")).size(), 1u);
  const QString text = boxes(QStringLiteral("CDLib error"))[0].text;
  EXPECT_TRUE(text.contains(QStringLiteral("\nCafé 8: é\nand 3 more names\nStart Korbix")))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Café 9"))) << text.toStdString();
}

// The performer is what stands before " - " in the disc's title. A track loses that prefix when it
// matches and something is left after it; with nothing left, as in "The Examples - ", the text
// stays whole, so the name does not turn out blank. A disc title without " - " has no performer to
// leave out.
TEST(TrackNameOf, LeavesOutOnlyTheDiscsOwnPerformer) {
  EXPECT_EQ(trackNameOf("The Examples - One", "The Examples - Night Drive"), "One");
  EXPECT_EQ(trackNameOf("A Guest - One", "The Examples - Night Drive"), "A Guest - One");
  EXPECT_EQ(trackNameOf("The Examples - One", "Night Drive"), "The Examples - One");
  EXPECT_EQ(trackNameOf("The Examples - ", "The Examples - Night Drive"), "The Examples - ");
  EXPECT_EQ(trackNameOf("", "The Examples - Night Drive"), "");
}

}  // namespace
}  // namespace korbix::test
