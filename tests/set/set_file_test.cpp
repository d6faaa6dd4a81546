#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QtEndian>

#include "library/library_file.h"
#include "set/set_file.h"
#include "set_fixture.h"
#include "small_mount.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QByteArray kSignature("KORBIX-CDSET\x1A", 13);

QByteArray int32le(int32_t v) {
  QByteArray b(4, '\0');
  qToLittleEndian<qint32>(v, b.data());
  return b;
}

int32_t int32At(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<qint32>(bytes.constData() + at);
}

/// One entry record as the file holds it, built byte by byte.
QByteArray record(int32_t position, const QByteArray& diskIdField, int32_t trackNo, const QByteArray& name,
                  std::array<int32_t, 4> frames, const std::vector<std::pair<int32_t, int32_t>>& dots) {
  QByteArray r = int32le(position) + diskIdField + int32le(trackNo);
  r += static_cast<char>(name.size());
  r += name;
  for (int32_t f : frames) r += int32le(f);
  for (const auto& [x, level] : dots) r += int32le(x) + int32le(level);
  return r;
}

/// A 256-byte identity field: the length byte, the text, then whatever `rest` holds.
QByteArray diskIdField(const QByteArray& text, char rest) {
  QByteArray f(256, rest);
  f[0] = static_cast<char>(text.size());
  f.replace(1, text.size(), text);
  return f;
}

std::vector<std::pair<int32_t, int32_t>> flatDots(int width) {
  std::vector<std::pair<int32_t, int32_t>> dots;
  for (int i = 0; i < 10; ++i) dots.emplace_back(width * i / 9, 25);
  return dots;
}

using SetFileTest = SetFixture;

TEST_F(SetFileTest, AnEmptySetIsTheSignatureAndACountOfZero) {
  mix().saveSet(QStringLiteral("empty.cds"));
  EXPECT_EQ(readFile("empty.cds"), kSignature + int32le(0));
  EXPECT_THAT(dialogs.shown(), IsEmpty());
}

TEST_F(SetFileTest, AnEntryWithAnEightCharacterNameTakes369Bytes) {
  library.names["0012-ABCD"] = QStringLiteral("Disk");
  addEntry({150, 3000, 1500, 4500}, QStringLiteral("Intro 01"));
  mix().saveSet(QStringLiteral("one.cds"));
  const QByteArray bytes = readFile("one.cds");
  ASSERT_EQ(bytes.size(), 17 + 369);
  EXPECT_EQ(int32At(bytes, 13), 1);
  const QByteArray r = bytes.mid(17);
  EXPECT_EQ(r,
            record(0, diskIdField("0012-ABCD", '\0'), 1, "Intro 01", {4500, 150, 3000, 1500}, flatDots(60)));
}

TEST_F(SetFileTest, ARoundTripKeepsEveryFieldAndAllIdentityBytes) {
  library.names["0012-ABCD"] = QStringLiteral("Old name");
  const QByteArray first = record(
      7, diskIdField("0012-ABCD", '\x5A'), 3, "Caf\xE9", {15010, 75, 14000, 13000},
      {{0, 25}, {10, 24}, {20, 0}, {30, 13}, {40, 40}, {50, -3}, {60, 25}, {70, 25}, {80, 25}, {200, 25}});
  QByteArray identity = diskIdField("0099-GONE", '\0');
  identity[200] = '\x01';
  identity[255] = '\xFF';
  const QByteArray second = record(9, identity, 12, "", {750, 0, 750, 750}, flatDots(10));
  const QByteArray file = kSignature + int32le(2) + first + second;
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
  EXPECT_EQ(a->width(), 200);
  EXPECT_EQ(a->lastDot->centreX(), 200);
  EXPECT_EQ(a->firstDot->lNext->lNext->lNext->lNext->level(), 40) << "stored levels are taken as they are";
  EXPECT_EQ(mix().entry(1)->diskName, "<unknown>");
  EXPECT_EQ(mix().entry(1)->trackName, "");
  EXPECT_THAT(std::vector<QString>({form->lbSet->lineText(0), form->lbSet->lineText(1)}),
              ElementsAre(QString::fromUtf8("Caf\xD0\xB9"), ""));

  mix().saveSet(QStringLiteral("out.cds"));
  const QByteArray expected =
      kSignature + int32le(2) + int32le(0) + first.mid(4) + int32le(1) + second.mid(4);
  EXPECT_EQ(readFile("out.cds"), expected) << "byte for byte, but for the positions written anew";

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
  ASSERT_EQ(bytes.at(17 + 264), 7);
  EXPECT_EQ(bytes.mid(17 + 265, 7), QByteArray("\xCF\xE5\xF1\xED\xFF ?"));
  mix().loadSet(QStringLiteral("names.cds"));
  EXPECT_EQ(mix().entry(0)->trackName, QString::fromUtf8("\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F ?"));
}

TEST_F(SetFileTest, ABadFileIsReportedAndKeepsWhatWasReadInFull) {
  const QByteArray one =
      record(0, diskIdField("0012-ABCD", 0), 1, "one", {4500, 0, 4500, 4500}, flatDots(60));
  const QByteArray two =
      record(1, diskIdField("0012-ABCD", 0), 2, "two", {4500, 0, 4500, 4500}, flatDots(60));
  struct Case {
    QByteArray bytes;
    const char* message;  // nullptr: none
    int entries;
  };
  QByteArray foreign = kSignature + int32le(1) + one;
  foreign[0] = 'k';
  const Case cases[] = {
      {foreign, "Wrong file format", 0},
      {kSignature.left(12), "Stream read error", 0},  // the signature cannot be read whole
      {QByteArray(), "Stream read error", 0},
      {kSignature + int32le(0).left(3), "Stream read error", 0},
      {kSignature + int32le(2) + one + two.left(300), "Stream read error", 1},
      {kSignature + int32le(2) + one + two.left(two.size() - 1), "Stream read error", 1},
      {kSignature + int32le(2'000'000'000) + one, "Stream read error", 1},  // a count is no promise
      // Bytes the count does not account for are entries that a save would leave out.
      {kSignature + int32le(-1) + one, "Wrong file format", 0},
      {kSignature + int32le(1) + one + two, "Wrong file format", 1},
      {kSignature + int32le(2) + one + two + "trailing", "Wrong file format", 2},
      {kSignature + int32le(-1), nullptr, 0},
      {kSignature + int32le(2) + one + two, nullptr, 2},
  };
  for (const Case& c : cases) {
    addEntry({0, 750, 750});  // the old set goes once the file is open
    dialogs.clear();
    writeFile("bad.cds", c.bytes);
    mix().loadSet(QStringLiteral("bad.cds"));
    EXPECT_EQ(mix().count(), c.entries) << c.bytes.size();
    EXPECT_EQ(form->lbSet->count(), c.entries);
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
  ASSERT_TRUE(QDir().mkdir(path("taken.cds")));
  mix().saveSet(QStringLiteral("taken.cds"));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text.section(QLatin1Char('\n'), 0, 0), "Error writing CD-Set file!");
  EXPECT_EQ(dialogs.shown()[0].caption, "Oops...");
  EXPECT_EQ(dialogs.shown()[0].icon, DialogIcon::Warning);
  EXPECT_EQ(mix().count(), 1);

  writeFile("old.cds", "old contents");
  mix().saveSet(QStringLiteral("old.cds"));
  EXPECT_EQ(readFile("old.cds").size(), 17 + 365);
  EXPECT_THAT(QDir(path(".")).entryList(QDir::Files | QDir::Hidden), ElementsAre("old.cds"))
      << "no temporary file is left behind";
}

TEST_F(SetFileTest, TheButtonsAskFirstAndNoChangesNothing) {
  addEntry({0, 750, 750});
  form->eSetName->setText(QStringLiteral("party"));
  writeFile("party.cds", kSignature + int32le(0));
  for (DialogAnswer no : {DialogAnswer::No, DialogAnswer::None}) {
    dialogs.clear();
    dialogs.answer(no);
    dialogs.answer(no);
    dialogs.answer(no);
    form->sbSetClear->click();
    form->sbSetSave->click();
    form->sbSetLoad->click();
    EXPECT_EQ(mix().count(), 1);
    EXPECT_EQ(readFile("party.cds"), kSignature + int32le(0));
    ASSERT_EQ(dialogs.shown().size(), 3u);
  }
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
  form->sbSetSave->click();
  EXPECT_EQ(readFile("party.cds").size(), 17 + 361 + 4);
  dialogs.answer(DialogAnswer::Yes);
  form->sbSetClear->click();
  EXPECT_EQ(mix().count(), 0);
  dialogs.answer(DialogAnswer::Yes);
  form->sbSetLoad->click();
  EXPECT_EQ(mix().count(), 1);
}

TEST_F(SetFileTest, TheSetNameIsCutAtItsFirstDot) {
  form->eSetName->setText(QStringLiteral("party.cds"));
  EXPECT_EQ(form->eSetName->text(), "party");
  EXPECT_EQ(editor().setFileName(), "party.cds");
  form->eSetName->setCursorPosition(3);
  QTest::keyClick(form->eSetName, Qt::Key_Period);
  EXPECT_EQ(form->eSetName->text(), "par");
  form->eSetName->setText(QStringLiteral(".hidden"));
  EXPECT_EQ(form->eSetName->text(), "");
  form->eSetName->setText(QString(300, u'x'));
  EXPECT_EQ(editor().setFileName().size(), 255);
}

// ---- the backup set at start and exit

class BackupSetTest : public FormFixture {
 protected:
  void start() {
    addDrive(std::make_unique<ScriptedCdDevice>("cd1"));
    addDrive(std::make_unique<ScriptedCdDevice>("cd2"));
    ASSERT_TRUE(startForm());
  }
};

TEST_F(BackupSetTest, AFirstStartReportsTheMissingBackupAndWritesItAtExit) {
  start();
  EXPECT_THAT(dialogs.texts(), ElementsAre("Cannot open file backup.cds"));
  closeForm();
  EXPECT_EQ(readFile("backup.cds"), kSignature + int32le(0));
}

TEST_F(BackupSetTest, TheSetComesBackAfterARestart) {
  const QByteArray set =
      kSignature + int32le(1) +
      record(0, diskIdField("0012-ABCD", '\x11'), 4, "Late", {9000, 75, 8000, 7000}, flatDots(120));
  writeFile("backup.cds", set);
  start();
  EXPECT_THAT(dialogs.texts(), IsEmpty());
  ASSERT_EQ(form->mix->count(), 1);
  EXPECT_EQ(form->mix->entry(0)->trackName, "Late");
  form->mix->entry(0)->mixFrame = 6000;
  closeForm();
  QByteArray changed = set;
  changed.replace(17 + 277 + 4, 4, int32le(6000));
  EXPECT_EQ(readFile("backup.cds"), changed);
}

TEST_F(BackupSetTest, DiskNamesComeFromTheLibrary) {
  const std::string library = serializeLibrary({{"0012-ABCD", "Real disk", {{"Intro", msf(3, 0)}}}});
  writeFile("korbix.cdl", QByteArray::fromStdString(library));
  writeFile("backup.cds",
            kSignature + int32le(2) +
                record(0, diskIdField("0012-ABCD", 0), 1, "Intro", {13500, 0, 13500, 13500}, flatDots(180)) +
                record(1, diskIdField("0012-ABCE", 0), 1, "Other", {13500, 0, 13500, 13500}, flatDots(180)));
  start();
  ASSERT_EQ(form->mix->count(), 2);
  EXPECT_EQ(form->mix->entry(0)->diskName, "Real disk");
  EXPECT_EQ(form->mix->entry(1)->diskName, "<unknown>");
}

TEST_F(BackupSetTest, AnUnreadableBackupIsKeptAsideNotReplaced) {
  const QByteArray damaged = kSignature + int32le(3) + QByteArray(100, 'x');
  writeFile("backup.cds", damaged);
  writeFile("backup-unreadable.cds", "an older one");
  start();
  EXPECT_EQ(dialogs.texts().at(0), "Stream read error");
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[1].icon, DialogIcon::Information);
  EXPECT_TRUE(dialogs.texts().at(1).contains("backup-unreadable-2.cds"));
  EXPECT_EQ(form->mix->keptAsideAs(), "backup-unreadable-2.cds");
  closeForm();
  EXPECT_EQ(readFile("backup-unreadable-2.cds"), damaged);
  EXPECT_EQ(readFile("backup-unreadable.cds"), "an older one");
  EXPECT_EQ(readFile("backup.cds"), kSignature + int32le(0)) << "the set of this run is saved as usual";
}

TEST_F(BackupSetTest, ABackupHoldingMoreEntriesThanItsCountIsKeptAsideWhole) {
  const QByteArray one =
      record(0, diskIdField("0012-ABCD", 0), 1, "one", {4500, 0, 4500, 4500}, flatDots(60));
  const QByteArray two =
      record(1, diskIdField("0012-ABCD", 0), 2, "two", {4500, 0, 4500, 4500}, flatDots(60));
  const QByteArray held = kSignature + int32le(1) + one + two;
  writeFile("backup.cds", held);
  start();
  EXPECT_EQ(dialogs.texts().at(0), "Wrong file format");
  EXPECT_EQ(form->mix->count(), 1);
  EXPECT_EQ(form->mix->keptAsideAs(), "backup-unreadable.cds");
  closeForm();
  EXPECT_EQ(readFile("backup-unreadable.cds"), held);
}

/// "S" into a folder that cannot take the set: how it fails, and whether the rescue folder can.
struct SaveRescueCase {
  const char* name;
  bool full;             // a full file system; else a read-only one
  bool rescueInsideToo;  // the rescue folder on the same file system, so it fails as well
  const char* systemError;
};

class SetSaveRescueTest : public SetFixture, public ::testing::WithParamInterface<SaveRescueCase> {};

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

  SetMixContext context = setMixContext(*form);
  if (c.rescueInsideToo) context.rescueDirectory = mount.filePath(QStringLiteral("rescued"));
  auto set = std::make_unique<tSetMix>(std::move(context));
  std::swap(set, form->mix);
  addEntry({0, 750, 750}, QStringLiteral("first"));
  addEntry({75, 1500, 900}, QStringLiteral("second"));
  ASSERT_TRUE(c.full ? mount.fill() : mount.makeReadOnly());
  ASSERT_TRUE(QDir::setCurrent(mount.path()));
  mix().saveSet(QStringLiteral("myset.cds"));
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
    EXPECT_TRUE(QFileInfo(copies[0]).fileName().startsWith(QStringLiteral("myset.cds-")));
    EXPECT_TRUE(box.text.contains(copies[0])) << box.text.toStdString();
    QFile copy(copies[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), expected);
  }
  EXPECT_EQ(mix().count(), 2) << "the set in memory stays as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SetSaveRescueTest,
    ::testing::Values(SaveRescueCase{"ReadOnly", false, false, "Read-only file system"},
                      SaveRescueCase{"Full", true, false, "No space left on device"},
                      SaveRescueCase{"ReadOnlyRescueToo", false, true, "Read-only file system"}),
    [](const ::testing::TestParamInfo<SaveRescueCase>& info) { return std::string(info.param.name); });

class Utf8SetFileTest : public SetFixture {
 protected:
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
    ASSERT_EQ(bytes.at(at + 264), static_cast<char>(utf8.size()));
    EXPECT_EQ(bytes.mid(at + 265, utf8.size()), utf8);
    at += 361 + utf8.size();
  }
  mix().loadSet(QStringLiteral("names.cds"));
  ASSERT_EQ(mix().count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mix().entry(i)->trackName, names[i]);
}

}  // namespace
}  // namespace korbix::test
