// The sync file beside a set file: what the set file's format has no room for (the Sync marks, the
// glide, the decks' key locks), read and written with the set; a set without any of it is written
// exactly as before, and a sync file that is damaged or belongs to another set is ignored with a
// message.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "set/sync_file.h"
#include "set/sync_menu.h"
#include "set_fixture.h"

namespace korbix::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Holds a set of three entries, the least that lets two of them carry a Sync mark, since the first
// has nothing before it to follow.
class SyncFileTest : public SetFixture {
 protected:
  void SetUp() override {
    SetFixture::SetUp();
    addEntry({0, 3000, 2250}, QStringLiteral("first"));
    addEntry({75, 4500, 3000}, QStringLiteral("second"));
    addEntry({0, 6000, 6000}, QStringLiteral("third"));
  }
  // Returns void because ASSERT_TRUE needs that; a failed open ends this helper only and not the
  // calling test.
  void writeText(const QString& name, const std::string& text) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
  // Lists the marks in set order, so one comparison also catches a mark that landed on the wrong
  // entry.
  std::vector<bool> marks() {
    std::vector<bool> on;
    for (int i = 0; i < mix().count(); ++i) on.push_back(mix().entry(i)->sync);
    return on;
  }
};

TEST_F(SyncFileTest, MarksGlideAndKeyLocksComeBackWithTheSetAndLeaveTheSetFileAsItWas) {
  // Saved before any sync data is set, this file is the byte reference for both later comparisons.
  mix().saveSet(QStringLiteral("plain.cds"));
  EXPECT_FALSE(exists(QStringLiteral("plain.cds.sync"))) << "a set without sync data has no sync file";

  mix().setSync(1, true);
  mix().setSync(2, true);
  mix().setSyncChoices({4, true});
  mix().setKeyLock(1, true);
  mix().saveSet(QStringLiteral("synced.cds"));
  EXPECT_THAT(dialogs.shown(), IsEmpty());
  EXPECT_EQ(readFile(QStringLiteral("synced.cds")), readFile(QStringLiteral("plain.cds")))
      << "the set file holds nothing of it, byte for byte";
  ASSERT_TRUE(exists(QStringLiteral("synced.cds.sync")));

  // The marks go with the entries, while the glide is a setting of the set and is put back to its
  // default separately, so that the values checked below must come from the file.
  mix().clearSet();
  mix().setSyncChoices({});
  mix().loadSet(QStringLiteral("synced.cds"));
  EXPECT_THAT(dialogs.shown(), IsEmpty());
  EXPECT_EQ(marks(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(mix().syncChoices(), (SyncChoices{4, true}));
  EXPECT_EQ(mix().keyLocks(), (std::array<bool, 2>{false, true}));

  // Saved again without any of it, the set leaves no stale sync file behind.
  mix().setSync(1, false);
  mix().setSync(2, false);
  mix().setSyncChoices({});
  mix().setKeyLock(1, false);
  // Saving over the same name has to delete the old sync file, or the next load would bring the
  // dropped marks back.
  mix().saveSet(QStringLiteral("synced.cds"));
  EXPECT_FALSE(exists(QStringLiteral("synced.cds.sync")));
  EXPECT_EQ(readFile(QStringLiteral("synced.cds")), readFile(QStringLiteral("plain.cds")));
}

// Entries count from 0 in memory and from 1 in the text, so mark 1 is written as "sync 2" and mark
// 11 as "sync 12", the last of the 12 entries. The disc's identity and the track number follow,
// which lets a reader tell whether the mark still fits its entry.
TEST_F(SyncFileTest, TheTextReadsBackToWhatWasWritten) {
  SetSyncData data;
  data.entryCount = 12;
  data.choices = {16, false};
  data.keyLocks = {true, false};
  data.marks = {{1, "123456", 3}, {11, "98765", 12}};
  std::string why;
  const std::string text = syncFileText(data);
  EXPECT_EQ(text,
            "korbix set sync 1\nentries 12\nglide-bars 16\nhold-tempo no\nkey-lock yes no\n"
            "sync 2 123456 3\nsync 12 98765 12\n");
  EXPECT_EQ(parseSyncFile(text, why), data) << why;
}

// The file is taken whole or not at all. In the last case the count of 3 and the mark on entry 2
// are read without complaint before the second count of 1 would leave that mark past the end, and
// still no mark may reach the set.
TEST_F(SyncFileTest, ADamagedOrStrangersSyncFileIsIgnoredWithAMessage) {
  // A complete header that fits the three entries, so a case that appends one line fails because
  // of that line.
  const std::string good = "korbix set sync 1\nentries 3\nglide-bars 8\nhold-tempo no\nkey-lock no no\n";
  struct Case {
    const char* what;
    std::string text;
    const char* why;
  } cases[] = {
      {"not one at all", "hello\n", "it is not a sync file"},
      {"a later version", "korbix set sync 2\nentries 3\n", "version"},
      {"cut short", good + "sync 2 0012-ABCD", "cut short"},
      {"a glide out of range", "korbix set sync 1\nentries 3\nglide-bars 9999\n", "glide"},
      {"a mark past the set", good + "sync 4 0012-ABCD 1\n", "no entry"},
      {"a mark on another track", good + "sync 2 0099-FFFF 1\n", "other tracks"},
      {"another set's", "korbix set sync 1\nentries 5\n", "another length"},
      {"a line it does not know", good + "tempo 120\n", "does not know"},
      {"a second count, past its marks", good + "sync 2 0012-ABCD 1\nentries 1\n", "second entry count"},
  };
  // Saved without sync data, so the set file is intact and the only sync file beside it is the one
  // each case writes.
  mix().saveSet(QStringLiteral("s.cds"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeText(QStringLiteral("s.cds.sync"), c.text);
    // Cleared for each case, so that the single message counted below belongs to this load.
    dialogs.clear();
    mix().loadSet(QStringLiteral("s.cds"));
    EXPECT_EQ(mix().count(), 3) << "the set itself loads";
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(mix().syncChoices(), SyncChoices{});
    // Stops the test here, because the next lines index the first message.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_THAT(dialogs.shown()[0].text.toStdString(), HasSubstr("s.cds.sync was ignored"));
    EXPECT_THAT(dialogs.shown()[0].text.toStdString(), HasSubstr(c.why));
  }
}

// Loading a backup set that cannot be read renames it to backup-unreadable.cds. The sync file is
// found by the set file's name, so it has to be renamed along with it.
TEST_F(SyncFileTest, ABackupSetKeptAsideTakesItsSyncFileWithIt) {
  mix().setSync(1, true);
  mix().saveSet(QStringLiteral("backup.cds"));
  // Damaged after it was saved: cut inside its first record.
  const QByteArray bytes = readFile(QStringLiteral("backup.cds"));
  QFile file(path(QStringLiteral("backup.cds")));
  // WriteOnly truncates, so the file ends up holding just the 40 bytes written next.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.left(40));
  // Closed before the load, since the bytes may still sit in the buffer until then.
  file.close();
  mix().loadSet(QStringLiteral("backup.cds"));
  EXPECT_FALSE(exists(QStringLiteral("backup.cds.sync")));
  EXPECT_TRUE(exists(QStringLiteral("backup-unreadable.cds.sync")));
}

// The menu's items act on the selected entry or on the whole set, and showState brings their
// enabled and checked states up to date, so it is called after each new selection.
TEST_F(SyncFileTest, ThePopupMarksTheSelectedEntryAndPicksTheSetsGlide) {
  SyncMenu& menu = editor().syncMenu();
  mix().selectEntry(0);
  menu.showState();
  EXPECT_FALSE(menu.syncItem()->isEnabled()) << "the first entry has no entry before it to follow";
  mix().selectEntry(2);
  menu.showState();
  // Triggering a disabled action does nothing, so the test stops here rather than fail later on
  // unchanged marks.
  ASSERT_TRUE(menu.syncItem()->isEnabled());
  EXPECT_TRUE(menu.glideItem(kDefaultGlideBars)->isChecked());
  menu.syncItem()->trigger();
  EXPECT_EQ(marks(), (std::vector<bool>{false, false, true}));
  menu.glideItem(16)->trigger();
  EXPECT_EQ(mix().syncChoices(), (SyncChoices{16, false}));
  menu.holdTempoItem()->trigger();
  // Holding the tempo keeps the chosen 16 bars stored.
  EXPECT_EQ(mix().syncChoices(), (SyncChoices{16, true}));
  menu.keyLockItem(0)->trigger();
  EXPECT_EQ(mix().keyLocks(), (std::array<bool, 2>{true, false}));
  menu.showState();
  EXPECT_TRUE(menu.syncItem()->isChecked());
  EXPECT_TRUE(menu.holdTempoItem()->isChecked());
  // While the tempo is held there is no glide, so no length shows as checked here although 16 is
  // still the stored choice.
  EXPECT_FALSE(menu.glideItem(16)->isChecked());
}

}  // namespace
}  // namespace korbix::test
