// The backup set at start and exit: the window loads "backup.cds" as it is created and writes it
// as it is destroyed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "form_fixture.h"
#include "library/library_file.h"
#include "scripted_cd_device.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set_file_bytes.h"
#include "support/cd_time_helpers.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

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
  EXPECT_EQ(readFile("backup.cds"), kSetSignature + int32le(0));
}

TEST_F(BackupSetTest, TheSetComesBackAfterARestart) {
  const QByteArray set =
      kSetSignature + int32le(1) +
      setRecord(0, diskIdField("0012-ABCD", '\x11'), 4, "Late", {9000, 75, 8000, 7000}, flatDots(120));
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
  writeFile(
      "backup.cds",
      kSetSignature + int32le(2) +
          setRecord(0, diskIdField("0012-ABCD", 0), 1, "Intro", {13500, 0, 13500, 13500}, flatDots(180)) +
          setRecord(1, diskIdField("0012-ABCE", 0), 1, "Other", {13500, 0, 13500, 13500}, flatDots(180)));
  start();
  ASSERT_EQ(form->mix->count(), 2);
  EXPECT_EQ(form->mix->entry(0)->diskName, "Real disk");
  EXPECT_EQ(form->mix->entry(1)->diskName, "<unknown>");
}

TEST_F(BackupSetTest, AnUnreadableBackupIsKeptAsideNotReplaced) {
  const QByteArray damaged = kSetSignature + int32le(3) + QByteArray(100, 'x');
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
  EXPECT_EQ(readFile("backup.cds"), kSetSignature + int32le(0)) << "the set of this run is saved as usual";
}

TEST_F(BackupSetTest, ABackupHoldingMoreEntriesThanItsCountIsKeptAsideWhole) {
  const QByteArray one =
      setRecord(0, diskIdField("0012-ABCD", 0), 1, "one", {4500, 0, 4500, 4500}, flatDots(60));
  const QByteArray two =
      setRecord(1, diskIdField("0012-ABCD", 0), 2, "two", {4500, 0, 4500, 4500}, flatDots(60));
  const QByteArray held = kSetSignature + int32le(1) + one + two;
  writeFile("backup.cds", held);
  start();
  EXPECT_EQ(dialogs.texts().at(0), "Wrong file format");
  EXPECT_EQ(form->mix->count(), 1);
  EXPECT_EQ(form->mix->keptAsideAs(), "backup-unreadable.cds");
  closeForm();
  EXPECT_EQ(readFile("backup-unreadable.cds"), held);
}

}  // namespace
}  // namespace korbix::test
