// The library file as the program reads it at start and writes it at exit.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "file_size_limit.h"
#include "library/library_file.h"
#include "library_fixtures.h"
#include "library_test_support.h"

namespace korbix::test {
namespace {

using LibraryLoadSave = LibraryFixture;

const QString kLibErrorCaption = QStringLiteral("CDLib error");

TEST_F(LibraryLoadSave, TheWorkedExampleSurvivesAStartAndAnExitByteForByte) {
  writeBytes("korbix.cdl", kWorkedExample);
  ASSERT_TRUE(startForm());
  EXPECT_EQ(libraryFileBoxes(), 0u);
  ASSERT_EQ(library().diskCount(), 1);
  EXPECT_EQ(library().diskName(0), QStringLiteral("Disk № 0012-ABCD"));
  EXPECT_EQ(library().disk(0).diskId, "0012-ABCD");
  // The length is stored with the minutes in the low byte: 0x000A1403 is 3 min, 0x14 = 20 s and
  // 0x0A = 10 frames, the 3:20'10 of the worked example.
  EXPECT_EQ(library().disk(0).slTracks(), (StringList{{QStringLiteral("Intro"), 0x000A1403}}));
  // The first disk is selected and its tracks listed; the edit boxes and labels are left alone.
  EXPECT_EQ(form->lbLDisks->currentRow(), 0);
  EXPECT_EQ(form->lbLTracks->lines(), library().disk(0).slTracks());
  EXPECT_EQ(form->lLDisk->text(), QStringLiteral("lLDisk"));
  EXPECT_TRUE(form->eLDisk->text().isEmpty());

  closeForm();
  EXPECT_EQ(libraryFileBoxes(), 0u);
  // The save goes back into the file that was read, under its own spelling, not into a second file
  // named Korbix.CDL.
  EXPECT_EQ(libraryFiles(), QStringList{"korbix.cdl"});
  EXPECT_EQ(readBytes("korbix.cdl"), kWorkedExample);
}

TEST_F(LibraryLoadSave, AFirstStartHasAnEmptyLibraryAndWritesKorbixCdlAtExit) {
  ASSERT_TRUE(startForm());
  EXPECT_EQ(library().diskCount(), 0);
  EXPECT_EQ(form->lbLDisks->count(), 0);
  EXPECT_EQ(libraryFileBoxes(), 0u);
  closeForm();
  EXPECT_EQ(libraryFileBoxes(), 0u);
  EXPECT_EQ(libraryFiles(), QStringList{"Korbix.CDL"});
  EXPECT_EQ(readBytes("Korbix.CDL"), FileBytes().signature().int32(0).str());
}

TEST_F(LibraryLoadSave, DuplicateIdentitiesBothLoadAndTheLookupFindsTheFirst) {
  // Three disks without tracks: two share an identity and one differs from it by letter case
  // alone.
  const std::string bytes = FileBytes()
                                .signature()
                                .int32(3)
                                .text("0012-ABCD")
                                .text("first")
                                .int32(0)
                                .text("0012-abcd")
                                .text("lower case")
                                .int32(0)
                                .text("0012-ABCD")
                                .text("second")
                                .int32(0);
  writeBytes("korbix.cdl", bytes);
  ASSERT_TRUE(startForm());
  ASSERT_EQ(library().diskCount(), 3);
  // The lookup compares the whole identity exactly: letter case counts, a shorter text or a
  // trailing blank does not match, and an empty identity gives -1 like the other misses. Of the
  // two equal ones, index 0 wins over index 2.
  EXPECT_EQ(library().findDiskInLib("0012-ABCD"), 0);
  EXPECT_EQ(library().findDiskInLib("0012-abcd"), 1);
  EXPECT_EQ(library().findDiskInLib("0012-ABC"), -1);
  EXPECT_EQ(library().findDiskInLib("0012-ABCD "), -1);
  EXPECT_EQ(library().findDiskInLib(""), -1);
  closeForm();
  EXPECT_EQ(readBytes("korbix.cdl"), bytes);
}

// An unreadable file is never replaced at exit: it is set aside, whole, and the box says where.
struct UnreadableCase {
  // Also the test's name suffix, so it must be unique in the suite and hold nothing but letters,
  // digits and underscores.
  const char* label;
  std::string bytes;
  const char* message;
  // Disks kept after the failure, counting one that was cut short while its tracks were read.
  int disksLoaded;
};

// GoogleTest finds this by argument-dependent lookup and prints the label; without it a failure
// would show the struct as raw bytes.
void PrintTo(const UnreadableCase& c, std::ostream* out) {
  *out << c.label;
}

class UnreadableLibrary : public LibraryFixture, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableLibrary, IsSetAsideAndReported) {
  const UnreadableCase& c = GetParam();
  writeBytes("korbix.cdl", c.bytes);
  ASSERT_TRUE(startForm());

  ASSERT_EQ(boxes(kLibErrorCaption).size(), 1u);
  const DialogRequest box = boxes(kLibErrorCaption)[0];
  EXPECT_EQ(box.icon, DialogIcon::Warning);
  EXPECT_TRUE(box.text.startsWith(QString::fromLatin1(c.message))) << box.text.toStdString();
  const QStringList aside = filesStartingWith("korbix.cdl.unreadable-");
  ASSERT_EQ(aside.size(), 1);
  EXPECT_TRUE(box.text.contains(aside[0])) << box.text.toStdString();
  EXPECT_EQ(readBytes(aside[0]), c.bytes);
  EXPECT_EQ(library().diskCount(), c.disksLoaded);
  EXPECT_EQ(form->lbLDisks->currentRow(), c.disksLoaded > 0 ? 0 : -1);

  closeForm();
  EXPECT_EQ(readBytes(aside[0]), c.bytes);
  // With the damaged file moved away there is no file to save back into, so the exit writes
  // Korbix.CDL with the disks that were read.
  EXPECT_EQ(libraryFiles(), QStringList{"Korbix.CDL"});
  EXPECT_EQ(parseLibrary(readBytes("Korbix.CDL")).disks.size(), static_cast<size_t>(c.disksLoaded));
}

// The first disk is whole with its two tracks. The second promises 3 tracks, but the bytes end
// after one whole track and the beginning of another, so a reader must end up with two disks,
// holding 2 tracks and 1.
const std::string kCutInSecondDisk = FileBytes()
                                         .signature()
                                         .int32(2)
                                         .text("0012-ABCD")
                                         .text("First")
                                         .int32(2)
                                         .text("one")
                                         .int32(0x010203)
                                         .text("two")
                                         .int32(0x020304)
                                         .text("0034-EF01")
                                         .text("Second")
                                         .int32(3)
                                         .text("three")
                                         .int32(0x030405)
                                         .text("fo");  // cut in the second track's name

// Bytes that run out give "Stream read error"; bytes that are there but contradict the format give
// "Wrong file format". In CountBelowItsRecords the count says 1 while two records follow: disk "A"
// is loaded and the surplus is reported. A count of -1 loads none, though a record follows it.
INSTANTIATE_TEST_SUITE_P(
    LibraryLoadSave, UnreadableLibrary,
    ::testing::Values(
        UnreadableCase{"ForeignSignature", "KORBIX-SETLIB\x1A\x01\x00\x00\x00", "Wrong file format", 0},
        UnreadableCase{"Empty", "", "Stream read error", 0},
        UnreadableCase{"TwelveBytes", "KORBIX-CDLIB", "Stream read error", 0},
        UnreadableCase{"CutInSecondDisk", kCutInSecondDisk, "Stream read error", 2},
        // Records the count leaves out would be lost by the save at exit.
        UnreadableCase{
            "CountBelowItsRecords",
            FileBytes().signature().int32(1).text("A").text("a").int32(0).text("B").text("b").int32(0),
            "Wrong file format", 1},
        UnreadableCase{"NegativeCountBeforeRecords",
                       FileBytes().signature().int32(-1).text("A").text("a").int32(0), "Wrong file format",
                       0}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.label); });

TEST_F(LibraryLoadSave, AFileCutInTheSecondDiskKeepsTheFirstWholeAndTheTracksReadSoFar) {
  writeBytes("korbix.cdl", kCutInSecondDisk);
  ASSERT_TRUE(startForm());
  ASSERT_EQ(library().diskCount(), 2);
  EXPECT_EQ(library().disk(0).slTracks().size(), 2u);
  EXPECT_EQ(library().diskName(1), QStringLiteral("Second"));
  // The track whose record is incomplete is left out rather than kept with a made-up length.
  EXPECT_EQ(library().disk(1).slTracks(), (StringList{{QStringLiteral("three"), 0x030405}}));
  EXPECT_EQ(form->lbLTracks->count(), 2);  // the first disk's tracks
}

TEST_F(LibraryLoadSave, TheFileIsFoundWhateverTheLetterCaseOfItsName) {
  writeBytes("KORBIX.CDL", kWorkedExample);
  ASSERT_TRUE(startForm());
  EXPECT_EQ(library().diskCount(), 1);
  // Changing the list item's text is enough to rename the disk for the save, with no call on the
  // library.
  form->lbLDisks->item(0)->setText(QStringLiteral("renamed"));
  closeForm();
  // Written back into the file it came from: one library file, read at the next start.
  EXPECT_EQ(libraryFiles(), QStringList{"KORBIX.CDL"});
  EXPECT_EQ(parseLibrary(readBytes("KORBIX.CDL")).disks.at(0).name, "renamed");
}

TEST_F(LibraryLoadSave, OfSeveralLibraryFilesTheNewestIsReadAndTheOthersAreKeptAside) {
  const std::string older = FileBytes().signature().int32(1).text("0034-EF01").text("older").int32(0);
  // Two names that differ by letter case alone are two files only where the file system tells
  // cases apart, which this test relies on.
  writeBytes("Korbix.CDL", older);
  writeBytes("korbix.cdl", kWorkedExample);
  QFile olderFile(path("Korbix.CDL"));
  ASSERT_TRUE(olderFile.open(QIODevice::ReadWrite));
  // Both files are written within moments of each other, so this one is set back a day to make the
  // order certain; setFileTime needs the file open, hence the open before it.
  ASSERT_TRUE(
      olderFile.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
  olderFile.close();

  ASSERT_TRUE(startForm());
  EXPECT_EQ(library().diskName(0), QStringLiteral("Disk № 0012-ABCD"));
  closeForm();
  EXPECT_EQ(libraryFiles(), QStringList{"korbix.cdl"});
  EXPECT_EQ(readBytes("korbix.cdl"), kWorkedExample);
  // The file that was passed over is renamed, not deleted: its bytes must still be there, whole.
  const QStringList aside = filesStartingWith("Korbix.CDL.unused-");
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(readBytes(aside[0]), older);
}

TEST_F(LibraryLoadSave, AFileThatWasNotReadIsNeverWrittenOver) {
  // The newest library file is damaged; an older one, never read, sits under the name the exit
  // writes.
  writeBytes("Korbix.CDL", kWorkedExample);
  QFile older(path("Korbix.CDL"));
  ASSERT_TRUE(older.open(QIODevice::ReadWrite));
  ASSERT_TRUE(older.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
  older.close();
  writeBytes("korbix.cdl", "damaged");
  // Two rules meet here. The damaged korbix.cdl, being the newest, is read, fails and is set
  // aside, so the exit falls back on the name Korbix.CDL. That name is taken by the older file,
  // which must move to an .unused- name before the empty library is written there.
  ASSERT_TRUE(startForm());
  EXPECT_EQ(boxes(kLibErrorCaption).size(), 1u);
  EXPECT_EQ(library().diskCount(), 0);
  closeForm();

  EXPECT_EQ(libraryFiles(), QStringList{"Korbix.CDL"});
  EXPECT_EQ(readBytes("Korbix.CDL"), FileBytes().signature().int32(0).str());
  const QStringList unused = filesStartingWith("Korbix.CDL.unused-");
  ASSERT_EQ(unused.size(), 1);
  EXPECT_EQ(readBytes(unused[0]), kWorkedExample);
  const QStringList unreadable = filesStartingWith("korbix.cdl.unreadable-");
  ASSERT_EQ(unreadable.size(), 1);
  EXPECT_EQ(readBytes(unreadable[0]), "damaged");
}

/// Something that is no file under one of the library's names.
struct InTheWay {
  const char* name;
  // Runs before the window starts, on the test's own directory. An ASSERT inside it returns from
  // the function object alone, so a failed setup is reported but the test goes on.
  std::function<void(const QString& dir)> make;
  const char* says;  // the start of the box at start; nullptr: nothing is in the way of the library
};

void PrintTo(const InTheWay& c, std::ostream* out) {
  *out << c.name;
}

class InTheLibrarysWay : public LibraryFixture, public ::testing::WithParamInterface<InTheWay> {};

TEST_P(InTheLibrarysWay, IsToldAtStartWhenTheLibraryCannotBeSavedAndLeftAsItIs) {
  const InTheWay& c = GetParam();
  c.make(path(QString()));
  ASSERT_TRUE(startForm());
  EXPECT_EQ(library().diskCount(), 0);
  const std::vector<DialogRequest> said = boxes(kLibErrorCaption);
  // A folder under another spelling blocks nothing, so the start is silent and the exit saves an
  // empty library beside it.
  if (c.says == nullptr) {
    EXPECT_TRUE(said.empty());
    closeForm();
    EXPECT_EQ(readBytes("Korbix.CDL"), FileBytes().signature().int32(0).str());
    return;
  }
  // At start, before a whole session's changes go into a library that cannot be saved.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(said[0].text.startsWith(QString::fromLatin1(c.says))) << said[0].text.toStdString();
  EXPECT_EQ(said[0].icon, DialogIcon::Warning);
  // isDir() follows links, so this holds both for the folder itself and for the link to one.
  EXPECT_TRUE(QFileInfo(path(QStringLiteral("Korbix.CDL"))).isDir());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, InTheLibrarysWay,
    testing::Values(
        InTheWay{"AFolderUnderTheNameItIsSavedAs",
                 [](const QString& dir) { ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("Korbix.CDL"))); },
                 "Korbix.CDL is a folder, not a file"},
        InTheWay{"ALinkToAFolderUnderThatName",
                 [](const QString& dir) {
                   ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("elsewhere")));
                   ASSERT_TRUE(QFile::link(QDir(dir).filePath(QStringLiteral("elsewhere")),
                                           QDir(dir).filePath(QStringLiteral("Korbix.CDL"))));
                 },
                 "Korbix.CDL is a folder, not a file"},
        // The library is saved as "Korbix.CDL" beside it, which a file system that tells letter
        // cases apart allows.
        InTheWay{"AFolderUnderAnotherCaseOfTheName",
                 [](const QString& dir) { ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("korbix.cdl"))); },
                 nullptr}));

TEST_F(LibraryLoadSave, AFailingWriteKeepsTheOldFileWholeAndShowsTheBox) {
  FileBytes bytes;
  bytes.signature().int32(20);
  for (int i = 0; i < 20; ++i)
    bytes.text("ID" + std::to_string(i)).text("disk " + std::to_string(i)).int32(0);
  writeBytes("korbix.cdl", bytes);
  ASSERT_TRUE(startForm());
  ASSERT_EQ(library().diskCount(), 20);
  form->lbLDisks->item(0)->setText(QStringLiteral("renamed"));
  {
    // The disk fills up in the middle of the new file.
    const FileSizeLimit limit(bytes.size() / 2);
    library().saveLibrary();
  }
  ASSERT_EQ(libraryFileBoxes(), 1u);
  const DialogRequest box = boxes(QStringLiteral("Oops..."))[0];
  EXPECT_EQ(box.text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Error writing CD-Lib file!"));
  EXPECT_EQ(box.icon, DialogIcon::Warning);
  // The old bytes still say "disk 0": the failed save must not have let the new name reach the
  // file.
  EXPECT_EQ(readBytes("korbix.cdl"), bytes.str());
  EXPECT_TRUE(filesStartingWith(".").isEmpty());  // no temporary file left behind
}

}  // namespace
}  // namespace korbix::test
