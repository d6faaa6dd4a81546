/*
 * These tests check the set file from both sides: entries built in memory are saved and compared
 * with hand-built bytes, and hand-built bytes are loaded and compared with the entries, the list
 * box and the dialogs. The layout they fix is a 13-byte signature, a 4-byte count and then one
 * variable-length record for each entry, so offset 17 is where the first record starts. Damaged
 * files, odd marks and failed writes are also run, to pin down what stays in memory, what stays on
 * disk and what the user is told. Since dialogs accumulate, tests clear them before counting boxes
 * from a second action.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QtEndian>

#include "set/set_file.h"
#include "set_file_bytes.h"
#include "set_fixture.h"
#include "small_mount.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reads four bytes in the file's little-endian order, whatever the order of the host. Nothing
// checks the bounds, so the caller must first make sure that at + 4 does not pass the end; the
// test below asserts the size before it calls this.
int32_t int32At(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<qint32>(bytes.constData() + at);
}

using SetFileTest = SetFixture;

TEST_F(SetFileTest, AnEmptySetIsTheSignatureAndACountOfZero) {
  mix().saveSet(QStringLiteral("empty.cds"));
  EXPECT_EQ(readFile("empty.cds"), kSetSignature + int32le(0));
  EXPECT_THAT(dialogs.shown(), IsEmpty());
}

TEST_F(SetFileTest, AnEntryWithAnEightCharacterNameTakes369Bytes) {
  library.names["0012-ABCD"] = QStringLiteral("Disk");
  addEntry({150, 3000, 1500, 4500}, QStringLiteral("Intro 01"));
  mix().saveSet(QStringLiteral("one.cds"));
  const QByteArray bytes = readFile("one.cds");
  // A record is 264 bytes of position, identity and track number, one length byte, the name, four
  // marks of 4 bytes and ten points of 8 bytes: 264 + 1 + 16 + 80 = 361, plus 8 for "Intro 01". It
  // is an assertion because the reads after it rely on these offsets.
  ASSERT_EQ(bytes.size(), 17 + 369);
  EXPECT_EQ(int32At(bytes, 13), 1);
  const QByteArray r = bytes.mid(17);
  // The marks are stored in another order than addEntry takes them: length, start, end, mix on
  // disk, but start, end, mix, length in Marks. The 60 given to flatDots is the width in pixels,
  // one for each second: 4500 / 75.
  EXPECT_EQ(
      r, setRecord(0, diskIdField("0012-ABCD", '\0'), 1, "Intro 01", {4500, 150, 3000, 1500}, flatDots(60)));
}

TEST_F(SetFileTest, ARoundTripKeepsEveryFieldAndAllIdentityBytes) {
  library.names["0012-ABCD"] = QStringLiteral("Old name");
  // The stored position is 7 although this is the first record, and the second record says 9.
  // Loading must go by the order in the file, and saving must number from 0 again.
  const QByteArray first = setRecord(
      7, diskIdField("0012-ABCD", '\x5A'), 3, "Caf\xE9", {15010, 75, 14000, 13000},
      {{0, 25}, {10, 24}, {20, 0}, {30, 13}, {40, 40}, {50, -3}, {60, 25}, {70, 25}, {80, 25}, {200, 25}});
  // Marks set far behind the readable text of the identity show that the whole field is carried
  // through a load and a save, not just the part up to the first zero byte.
  QByteArray identity = diskIdField("0099-GONE", '\0');
  identity[200] = '\x01';
  identity[255] = '\xFF';
  const QByteArray second = setRecord(9, identity, 12, "", {750, 0, 750, 750}, flatDots(10));
  const QByteArray file = kSetSignature + int32le(2) + first + second;
  writeFile("in.cds", file);
  mix().loadSet(QStringLiteral("in.cds"));
  EXPECT_THAT(dialogs.shown(), IsEmpty());
  ASSERT_EQ(mix().count(), 2);
  const tSongShape* a = mix().entry(0);
  EXPECT_EQ(a->diskId.str(), "0012-ABCD");
  EXPECT_EQ(a->diskName, "Old name");
  EXPECT_EQ(a->trackNo, 3);
  EXPECT_EQ(a->trackName, QString::fromUtf8("Caf\xD0\xB9")) << "single bytes of the code page (windows-1251)";
  EXPECT_EQ(a->lengthFrames, 15010);
  // 15010 frames divided by 75 leave a remainder of 10, which the width drops: 200 pixels. The
  // length itself keeps the odd frames, otherwise the saved bytes would differ.
  EXPECT_EQ(a->width(), 200);
  EXPECT_EQ(a->lastDot->centreX(), 200);
  EXPECT_EQ(a->firstDot->lNext->lNext->lNext->lNext->level(), 40) << "stored levels are taken as they are";
  EXPECT_EQ(mix().entry(1)->diskName, "<unknown>");
  EXPECT_EQ(mix().entry(1)->trackName, "");
  EXPECT_THAT(std::vector<QString>({ui.lbSet->lineText(0), ui.lbSet->lineText(1)}),
              ElementsAre(QString::fromUtf8("Caf\xD0\xB9"), ""));

  mix().saveSet(QStringLiteral("out.cds"));
  // mid(4) skips the old position at the head of each record, and 0 and 1 take the place of 7 and
  // 9. All other bytes must come back unchanged, including the level of 40 and the one of -3.
  const QByteArray expected =
      kSetSignature + int32le(2) + int32le(0) + first.mid(4) + int32le(1) + second.mid(4);
  EXPECT_EQ(readFile("out.cds"), expected) << "byte for byte, but for the positions written anew";

  // The disk name is not part of the record. It is looked up by identity at each load, so the same
  // file gives new names when the library changes and "<unknown>" when the library has none.
  library.names["0012-ABCD"] = QStringLiteral("New name");
  library.names["0099-GONE"] = QStringLiteral("Found again");
  mix().loadSet(QStringLiteral("out.cds"));
  EXPECT_EQ(mix().entry(0)->diskName, "New name");
  EXPECT_EQ(mix().entry(1)->diskName, "Found again");
  library.names.clear();
  mix().loadSet(QStringLiteral("out.cds"));
  EXPECT_EQ(mix().entry(0)->diskName, "<unknown>");
}

TEST_F(SetFileTest, NamesAreWrittenInTheCodePageOneByteACharacter) {
  addEntry({0, 750, 750},
           QString::fromUtf8(
               "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F \xE6\x97\xA5"));  // Cyrillic, a blank, a kanji
  mix().saveSet(QStringLiteral("names.cds"));
  const QByteArray bytes = readFile("names.cds");
  // The byte at 264 of the record holds the name's length: five Cyrillic letters, a blank and the
  // kanji make 7. The kanji has no place in the code page and is written as a question mark, so it
  // cannot come back on loading.
  ASSERT_EQ(bytes.at(17 + 264), 7);
  EXPECT_EQ(bytes.mid(17 + 265, 7), QByteArray("\xCF\xE5\xF1\xED\xFF ?"));
  mix().loadSet(QStringLiteral("names.cds"));
  EXPECT_EQ(mix().entry(0)->trackName, QString::fromUtf8("\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F ?"));
}

// The expected counts show that records are added one at a time: an entry read whole stays even
// when the next one breaks off. Where the signature is refused the set ends up empty, not as it
// was before.
TEST_F(SetFileTest, ABadFileIsReportedAndKeepsWhatWasReadInFull) {
  const QByteArray one =
      setRecord(0, diskIdField("0012-ABCD", 0), 1, "one", {4500, 0, 4500, 4500}, flatDots(60));
  const QByteArray two =
      setRecord(1, diskIdField("0012-ABCD", 0), 2, "two", {4500, 0, 4500, 4500}, flatDots(60));
  struct Case {
    QByteArray bytes;
    const char* message;  // nullptr: none
    int entries;
  };
  QByteArray foreign = kSetSignature + int32le(1) + one;
  // Only the first byte is changed. The count and the record behind it stay well formed, so the
  // refusal can come from the signature alone.
  foreign[0] = 'k';
  // A record with a three-letter name takes 364 bytes, so a cut at 300 falls among the points,
  // while the cut by one byte loses only the end of the last point. A count of -1 reads no
  // records: alone it passes as an empty set, but with a record behind it the leftover bytes make
  // the format wrong.
  const Case cases[] = {
      {foreign, "Wrong file format", 0},
      {kSetSignature.left(12), "Stream read error", 0},  // the signature cannot be read whole
      {QByteArray(), "Stream read error", 0},
      {kSetSignature + int32le(0).left(3), "Stream read error", 0},
      {kSetSignature + int32le(2) + one + two.left(300), "Stream read error", 1},
      {kSetSignature + int32le(2) + one + two.left(two.size() - 1), "Stream read error", 1},
      {kSetSignature + int32le(2'000'000'000) + one, "Stream read error", 1},  // a count is no promise
      // Bytes the count does not account for are entries that a save would leave out.
      {kSetSignature + int32le(-1) + one, "Wrong file format", 0},
      {kSetSignature + int32le(1) + one + two, "Wrong file format", 1},
      {kSetSignature + int32le(2) + one + two + "trailing", "Wrong file format", 2},
      {kSetSignature + int32le(-1), nullptr, 0},
      {kSetSignature + int32le(2) + one + two, nullptr, 2},
  };
  for (const Case& c : cases) {
    // This entry must be gone after the load. If it survived, each count below would be too high
    // by at least one.
    addEntry({0, 750, 750});  // the old set goes once the file is open
    dialogs.clear();
    writeFile("bad.cds", c.bytes);
    mix().loadSet(QStringLiteral("bad.cds"));
    EXPECT_EQ(mix().count(), c.entries) << c.bytes.size();
    EXPECT_EQ(ui.lbSet->count(), c.entries);
    if (c.message == nullptr) {
      EXPECT_THAT(dialogs.shown(), IsEmpty());
    } else {
      ASSERT_EQ(dialogs.shown().size(), 1u);
      EXPECT_EQ(dialogs.shown()[0].text, c.message);
      EXPECT_EQ(dialogs.shown()[0].caption, "Set load error");
      EXPECT_EQ(dialogs.shown()[0].icon, DialogIcon::Warning);
    }
    EXPECT_TRUE(fileExists("bad.cds")) << "a set other than the backup stays where it is";
  }
}

/// An entry's marks as a damaged or hand-made set file may hold them, and whether loading can take
/// them as stored.
struct OddMarks {
  const char* name;
  // Same order as setRecord takes and the file stores.
  std::array<int32_t, 4> frames;  // length, start, end, mix
  // Replaces only the first of the ten points; the other nine stay on the flat line.
  std::pair<int32_t, int32_t> firstDot;
  const char* corrected;  // what the box says of the entry; nullptr: taken as stored, no box
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const OddMarks& c, std::ostream* out) {
  *out << c.name;
}

class OddMarksTest : public SetFixture, public testing::WithParamInterface<OddMarks> {};

TEST_P(OddMarksTest, AreTakenAsStoredOrCorrectedWithTheEntryNamedAndTheOriginalKept) {
  const OddMarks& c = GetParam();
  std::vector<std::pair<int32_t, int32_t>> dots = flatDots(60);
  dots[0] = c.firstDot;
  // A faultless first entry shows that the box names just the entry it corrected, counting from 1:
  // the odd one is "entry 2" and "entry 1" must not appear.
  const QByteArray fine =
      setRecord(0, diskIdField("0012-ABCD", 0), 1, "fine", {4500, 0, 4500, 4500}, flatDots(60));
  const QByteArray odd = setRecord(1, diskIdField("0012-ABCD", 0), 2, "odd", c.frames, dots);
  // The records already carry the positions 0 and 1, the ones a save writes, so an uncorrected set
  // can be compared with the original byte for byte.
  const QByteArray original = kSetSignature + int32le(2) + fine + odd;
  // The name matters: a corrected backup.cds is moved aside under a new name, while the same bytes
  // under another name stay in place, as the second half of the test shows.
  writeFile("backup.cds", original);
  mix().loadSet(QStringLiteral("backup.cds"));
  ASSERT_EQ(mix().count(), 2);
  // Saved before the branch, because both outcomes are judged by this file: equal to the original
  // when nothing was corrected, different when something was.
  mix().saveSet(QStringLiteral("saved.cds"));
  if (c.corrected == nullptr) {
    EXPECT_THAT(dialogs.shown(), IsEmpty());
    EXPECT_EQ(readFile("saved.cds"), original) << "byte for byte";
    return;
  }
  ASSERT_EQ(dialogs.shown().size(), 1u);
  const QString text = dialogs.shown()[0].text;
  EXPECT_TRUE(text.contains(QStringLiteral("entry 2 \"odd\": ") + QString::fromLatin1(c.corrected)))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("entry 1"))) << text.toStdString();
  EXPECT_EQ(dialogs.shown()[0].caption, "Set load error");
  // The original is kept beside, as a damaged one is, so that the save at exit does not replace it.
  EXPECT_TRUE(text.contains(QStringLiteral("backup-corrected.cds"))) << text.toStdString();
  EXPECT_FALSE(fileExists("backup.cds"));
  EXPECT_EQ(readFile("backup-corrected.cds"), original);
  EXPECT_NE(readFile("saved.cds"), original);

  // Another set is replaced only when the user saves it: it stays where it is, and the box says so.
  dialogs.clear();
  writeFile("party.cds", original);
  mix().loadSet(QStringLiteral("party.cds"));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_TRUE(dialogs.shown()[0].text.contains(QString::fromLatin1(c.corrected)))
      << dialogs.shown()[0].text.toStdString();
  EXPECT_TRUE(dialogs.shown()[0].text.endsWith(QStringLiteral("Saving the set writes the corrected marks.")));
  EXPECT_EQ(readFile("party.cds"), original);
}

// No name generator is given, so these cases are numbered in the test names and their own names
// show only through PrintTo. The first three differ from usual marks but load without a box. In
// the last three only the coordinate out of range is moved: the level of 25 and the place 0 are
// kept.
INSTANTIATE_TEST_SUITE_P(
    Marks, OddMarksTest,
    testing::Values(
        // The file format holds any value and the program shows them as they are.
        OddMarks{"LevelsOutsideTheBand", {4500, 0, 4500, 4500}, {0, 40}, nullptr},
        OddMarks{"NegativeMarks", {4500, -75, -150, -10}, {-20, -3}, nullptr},
        OddMarks{"StartAfterEnd", {4500, 4000, 100, 2000}, {0, 25}, nullptr},
        // Beyond what any track can have, the place of a point is held so that it can be drawn.
        OddMarks{"APointFarRight",
                 {4500, 0, 4500, 4500},
                 {2'147'483'647, 25},
                 "point 1 at (2147483647, 25) is now at (1000002, 25)"},
        OddMarks{"APointFarLeft",
                 {4500, 0, 4500, 4500},
                 {-2'000'000, 25},
                 "point 1 at (-2000000, 25) is now at (-999998, 25)"},
        OddMarks{"APointFarAboveAndBelow",
                 {4500, 0, 4500, 4500},
                 {0, -2'147'483'647},
                 "point 1 at (0, -2147483647) is now at (0, -999935)"}));

// The file is opened before the old set is cleared, so a missing file costs the user nothing. A
// file that opens but cannot be read does empty the set, as the test of bad files shows.
TEST_F(SetFileTest, AFileThatCannotBeOpenedLeavesTheSetAsItWas) {
  addEntry({0, 750, 750});
  mix().loadSet(QStringLiteral("nothere.cds"));
  EXPECT_EQ(mix().count(), 1);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, "Cannot open file nothere.cds");
  EXPECT_EQ(dialogs.shown()[0].caption, "Set load error");
}

TEST_F(SetFileTest, ASaveThatFailsSaysSoAndLeavesTheOldFileWhole) {
  addEntry({0, 750, 750});
  // A directory under the target name makes the write fail even for root, whom file permissions
  // would not stop.
  ASSERT_TRUE(QDir().mkdir(path("taken.cds")));
  mix().saveSet(QStringLiteral("taken.cds"));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  // Only the first line is compared here; the lines after it carry details that depend on the
  // system and the paths.
  EXPECT_EQ(dialogs.shown()[0].text.section(QLatin1Char('\n'), 0, 0), "Error writing CD-Set file!");
  EXPECT_EQ(dialogs.shown()[0].caption, "Oops...");
  EXPECT_EQ(dialogs.shown()[0].icon, DialogIcon::Warning);
  EXPECT_EQ(mix().count(), 1);

  writeFile("old.cds", "old contents");
  mix().saveSet(QStringLiteral("old.cds"));
  // 365 is 361 plus the four letters of "song", the default name in addEntry. The old contents are
  // replaced, not added to.
  EXPECT_EQ(readFile("old.cds").size(), 17 + 365);
  // Hidden files are listed too, since a temporary file could have a name that starts with a dot.
  // The directory made above does not appear because only files are asked for.
  EXPECT_THAT(QDir(path(".")).entryList(QDir::Files | QDir::Hidden), ElementsAre("old.cds"))
      << "no temporary file is left behind";
}

TEST_F(SetFileTest, TheButtonsAskFirstAndNoChangesNothing) {
  addEntry({0, 750, 750});
  ui.eSetName->setText(QStringLiteral("party"));
  // The file holds an empty set while memory holds one entry, so each action would leave a trace
  // if it ran: clearing or loading brings the count to 0, and saving changes the file.
  writeFile("party.cds", kSetSignature + int32le(0));
  for (DialogAnswer no : {DialogAnswer::No, DialogAnswer::None}) {
    dialogs.clear();
    // One answer for each of the three clicks below, used in the order in which the boxes appear.
    dialogs.answer(no);
    dialogs.answer(no);
    dialogs.answer(no);
    ui.sbSetClear->click();
    ui.sbSetSave->click();
    ui.sbSetLoad->click();
    EXPECT_EQ(mix().count(), 1);
    EXPECT_EQ(readFile("party.cds"), kSetSignature + int32le(0));
    ASSERT_EQ(dialogs.shown().size(), 3u);
  }
  // Refers to the boxes of the last round, the one answered with None. It is a reference, so it
  // has to be read before the clicks further down add more boxes.
  const std::vector<DialogRequest>& asked = dialogs.shown();
  EXPECT_EQ(asked[0].text, "Sure of clear your set?");
  EXPECT_EQ(asked[0].caption, "Set CLEAR");
  EXPECT_EQ(asked[1].text, "Sure of save your set?");
  EXPECT_EQ(asked[1].caption, "Set Save");
  EXPECT_EQ(asked[2].text, "Sure of load saved set?");
  EXPECT_EQ(asked[2].caption, "Set Load");
  for (const DialogRequest& r : asked) {
    EXPECT_EQ(r.icon, DialogIcon::Question);
    EXPECT_EQ(r.buttons, DialogButtons::YesNo);
  }

  dialogs.answer(DialogAnswer::Yes);
  ui.sbSetSave->click();
  EXPECT_EQ(readFile("party.cds").size(), 17 + 361 + 4);
  dialogs.answer(DialogAnswer::Yes);
  ui.sbSetClear->click();
  EXPECT_EQ(mix().count(), 0);
  // The set was cleared one step before, so the single entry can only come from the file that the
  // confirmed save wrote.
  dialogs.answer(DialogAnswer::Yes);
  ui.sbSetLoad->click();
  EXPECT_EQ(mix().count(), 1);
}

TEST_F(SetFileTest, TheSetNameIsCutAtItsFirstDot) {
  ui.eSetName->setText(QStringLiteral("party.cds"));
  EXPECT_EQ(ui.eSetName->text(), "party");
  EXPECT_EQ(editor().setFileName(), "party.cds");
  // Typing a dot after the third letter gives "par.ty" for a moment, and the cut then takes the
  // dot and all that follows it. Text set by code and text typed by the user thus obey the same
  // rule.
  ui.eSetName->setCursorPosition(3);
  QTest::keyClick(ui.eSetName, Qt::Key_Period);
  EXPECT_EQ(ui.eSetName->text(), "par");
  ui.eSetName->setText(QStringLiteral(".hidden"));
  EXPECT_EQ(ui.eSetName->text(), "");
  // The limit holds for the whole file name: 300 characters in the box still give a name of 255.
  ui.eSetName->setText(QString(300, u'x'));
  EXPECT_EQ(editor().setFileName().size(), 255);
}

/// "S" into a folder that cannot take the set: how it fails, and whether the rescue folder can.
struct SaveRescueCase {
  const char* name;
  bool full;             // a full file system; else a read-only one
  bool rescueInsideToo;  // the rescue folder on the same file system, so it fails as well
  const char* systemError;
};

class SetSaveRescueTest : public SetFixture, public ::testing::WithParamInterface<SaveRescueCase> {};

// The expected bytes come from a save that succeeds, made from the same two entries in the normal
// folder. The copy in the rescue folder must match them exactly, so the user can load it as a set
// file.
TEST_P(SetSaveRescueTest, AFailedSaveKeepsTheSameBytesInTheRescueFolderAndTheBoxSaysWhere) {
  const SaveRescueCase& c = GetParam();
  SmallMount mount;
  if (!mount.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  addEntry({0, 750, 750}, QStringLiteral("first"));
  addEntry({75, 1500, 900}, QStringLiteral("second"));
  // What the save writes where it can.
  mix().saveSet(QStringLiteral("good.cds"));
  ASSERT_TRUE(dialogs.shown().empty());
  const QByteArray expected = readFile(QStringLiteral("good.cds"));
  ASSERT_GT(expected.size(), 17);

  // The rescue folder is part of the context given to the constructor, so another folder needs a
  // new tSetMix. That one starts empty, which is why both entries are added a second time.
  SetMixContext context = mixContext();
  if (c.rescueInsideToo) context.rescueDirectory = mount.filePath(QStringLiteral("rescued"));
  set = std::make_unique<tSetMix>(std::move(context));
  addEntry({0, 750, 750}, QStringLiteral("first"));
  addEntry({75, 1500, 900}, QStringLiteral("second"));
  // Filled or locked only now, just before the save, so that nothing in the preparation runs into
  // the same error.
  ASSERT_TRUE(c.full ? mount.fill() : mount.makeReadOnly());
  // The set is saved under a bare name, so the working directory decides where it goes. The box
  // must still give the full path.
  ASSERT_TRUE(QDir::setCurrent(mount.path()));
  mix().saveSet(QStringLiteral("myset.cds"));
  // Changed back before the checks: an assertion that fails ends the test at once, and a working
  // directory inside a mount would keep it busy.
  ASSERT_TRUE(QDir::setCurrent(path(QString())));

  ASSERT_EQ(dialogs.shown().size(), 1u);
  const DialogRequest box = dialogs.shown()[0];
  EXPECT_EQ(box.caption, "Oops...");
  EXPECT_EQ(box.text.section(QLatin1Char('\n'), 0, 0), "Error writing CD-Set file!");
  EXPECT_TRUE(box.text.contains(mount.filePath(QStringLiteral("myset.cds")))) << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QLatin1String(c.systemError))) << box.text.toStdString();
  if (c.rescueInsideToo) {
    EXPECT_TRUE(rescueCopies().isEmpty());
    EXPECT_TRUE(box.text.contains(QStringLiteral("The set could not be kept"))) << box.text.toStdString();
  } else {
    const QStringList copies = rescueCopies();
    ASSERT_EQ(copies.size(), 1);
    // The rescued copy keeps the set's name and adds a suffix after a hyphen.
    EXPECT_TRUE(QFileInfo(copies[0]).fileName().startsWith(QStringLiteral("myset.cds-")));
    EXPECT_TRUE(box.text.contains(copies[0])) << box.text.toStdString();
    QFile copy(copies[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), expected);
  }
  EXPECT_EQ(mix().count(), 2) << "the set in memory stays as it was";
}

// The names become part of the test names, so they must be unique and use only letters and digits.
// The error texts are the system's own English ones.
INSTANTIATE_TEST_SUITE_P(
    Folders, SetSaveRescueTest,
    ::testing::Values(SaveRescueCase{"ReadOnly", false, false, "Read-only file system"},
                      SaveRescueCase{"Full", true, false, "No space left on device"},
                      SaveRescueCase{"ReadOnlyRescueToo", false, true, "Read-only file system"}),
    [](const ::testing::TestParamInfo<SaveRescueCase>& info) { return std::string(info.param.name); });

class Utf8SetFileTest : public SetFixture {
 protected:
  // Set in the constructor because GoogleTest runs it before SetUp, which starts the form.
  Utf8SetFileTest() { codePage = QStringLiteral("UTF-8"); }
};

TEST_F(Utf8SetFileTest, NamesInEveryScriptAreWrittenAsUtf8AndReadBack) {
  const QString names[] = {QStringLiteral("Ночь"), QStringLiteral("Λάμψη"), QStringLiteral("夜の街"),
                           QStringLiteral("Déjà Vu ♪ 🎵")};
  for (const QString& name : names) addEntry({0, 750, 750}, name);
  mix().saveSet(QStringLiteral("names.cds"));
  const QByteArray bytes = readFile("names.cds");
  qsizetype at = 17;
  for (const QString& name : names) {
    const QByteArray utf8 = name.toUtf8();
    // The length byte counts bytes, not characters: the four letters of the first name are stored
    // as 8. The expected size is cast to char because QByteArray::at returns one.
    ASSERT_EQ(bytes.at(at + 264), static_cast<char>(utf8.size()));
    EXPECT_EQ(bytes.mid(at + 265, utf8.size()), utf8);
    // Records have no fixed size, so the next one is found by adding this one's: 17 + 361 + 8 =
    // 386 for the second.
    at += 361 + utf8.size();
  }
  mix().loadSet(QStringLiteral("names.cds"));
  ASSERT_EQ(mix().count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mix().entry(i)->trackName, names[i]);
}

}  // namespace
}  // namespace korbix::test
