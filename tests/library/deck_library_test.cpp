// The decks showing a disc that the CD library knows, read from the library file at start, and
// following the library tab's renames and deletions: the window makes the library the decks'
// catalog.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include "decks/deck_refresh.h"
#include "library_fixtures.h"
#include "library_test_support.h"
#include "support/cd_time_helpers.h"
#include "support/qt_printers.h"
#include "support/stand_in_form.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;

struct LibraryDisk {
  QByteArray diskId;
  QByteArray name;
  StringList tracks;
};

/// The library file's bytes: the signature, the disk count, each disk with its tracks.
std::string libraryFile(const std::vector<LibraryDisk>& disks) {
  FileBytes file;
  file.signature().int32(static_cast<int32_t>(disks.size()));
  for (const LibraryDisk& d : disks) {
    file.text(d.diskId.toStdString()).text(d.name.toStdString()).int32(static_cast<int32_t>(d.tracks.size()));
    for (const StringItem& t : d.tracks)
      file.text(t.text.toLatin1().toStdString()).int32(static_cast<int32_t>(t.value));
  }
  return file;
}

/// The window on two drives holding the deck tests' three-track discs, 0001-0001 and 0002-0002.
class DeckLibraryTest : public LibraryFixture {
 protected:
  DeckLibraryTest() {
    cd1->loadThreeTrackDisc("65537");
    cd2->loadThreeTrackDisc("131074");
  }
  void SetUp() override {
    // CD1's disc by its full names; CD2's disc names only its first track of three.
    writeBytes("korbix.cdl", libraryFile({{"0001-0001", "Blue Train", kBlueTrain},
                                          {"0002-0002", "Short", {{"Only one", msf(3, 0, 0)}}}}));
  }
  void start() { ASSERT_TRUE(startForm()); }
  void tick(int n = 1) { advance(1000 * n); }
  const tDeck& deck(int i) const { return form->decks[static_cast<size_t>(i)]; }

  const StringList kBlueTrain = {
      {"Intro", msf(3, 20, 11)}, {"Moment's Notice", msf(4, 27, 1)}, {"Locomotion", msf(2, 5, 1)}};
};

TEST_F(DeckLibraryTest, AKnownDiscShowsTheLibrarysNamesFromTheFirstMoment) {
  cd1->setMode(kModePlay);
  start();
  const tDeck& d = deck(0);
  EXPECT_EQ(d.diskId, "0001-0001");
  EXPECT_EQ(d.lDiskName->text(), "Blue Train");
  EXPECT_EQ(d.lDiskTitle->text(), "Blue Train");
  // The library's names and lengths, not the drive's.
  EXPECT_EQ(d.lbTracks->lines(), kBlueTrain);
  EXPECT_EQ(d.lTrackName->text(), "Intro");
  EXPECT_EQ(cd1->calls("numberOfTracks"), 0);
}

TEST_F(DeckLibraryTest, ATrackThatTheLibraryDoesNotNameGoesByItsNumberAndTheRefreshGoesOn) {
  cd2->setMode(kModePlay);
  cd2->setCurrentTrack(3);
  cd2->setPosition(tmsf(3, 0, 10, 0));
  start();
  const tDeck& d = deck(1);
  EXPECT_THAT(lineTexts(*d.lbTracks), ElementsAre("Only one"));
  EXPECT_EQ(d.lTrackName->text(), "Track 3");
  EXPECT_EQ(d.ePosition->text(), "00:10'00");

  // Later refreshes still run, also once the list follows the playing track.
  for (int second = 11; second <= 20; ++second) {
    cd2->setPosition(tmsf(3, 0, static_cast<uint32_t>(second), 0));
    tick();
  }
  EXPECT_FALSE(form->loops.refreshing());
  EXPECT_EQ(d.ePosition->text(), "00:20'00");
  EXPECT_EQ(d.lastPosition, tmsf(3, 0, 20, 0));
  EXPECT_EQ(d.lTrackName->text(), "Track 3");
  EXPECT_EQ(selectedLine(d.lbTracks), 0);
  EXPECT_EQ(form->Label5->text(), "01 - 03:00");
}

/// Picks line `row` of a list of the CDLib tab as the mouse does.
void pick(ListBox* list, int row) {
  const QPoint at = list->visualItemRect(list->item(row)).center();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

void typeAndEnter(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  QTest::keyClick(edit, Qt::Key_Return);
}

TEST_F(DeckLibraryTest, ARenamedDiscShowsOnTheDeckAtOnceAndADeletedDiscsTracksLeaveTheTrackList) {
  cd1->setMode(kModePlay);
  start();
  form->show();
  form->pcGlobal->setCurrentWidget(form->CDLib);
  const tDeck& d = deck(0);
  ASSERT_EQ(d.lDiskTitle->text(), "Blue Train");

  pick(form->lbLDisks, 0);
  typeAndEnter(form->eLDisk, QStringLiteral("Blue Train (mono)"));
  // Both the CDPlayer tab's header and the title above the deck's bar, before any tick.
  EXPECT_EQ(d.lDiskName->text(), "Blue Train (mono)");
  EXPECT_EQ(d.lDiskTitle->text(), "Blue Train (mono)");
  EXPECT_EQ(deck(1).lDiskName->text(), "Short") << "CD2 holds another disc";
  tick();
  EXPECT_EQ(d.lDiskTitle->text(), "Blue Train (mono)");

  // The library's track list shows the disc's tracks until the disc is deleted.
  ASSERT_EQ(form->lbLTracks->lines(), kBlueTrain);
  pick(form->lbLTracks, 1);
  dialogs.answer(DialogAnswer::Ok);
  form->Delete1->trigger();
  EXPECT_EQ(form->lbLTracks->count(), 0);
  EXPECT_EQ(form->eLTrack->text(), "") << "the picked track went with its disc";
  // The deck goes on playing what it has read: its names stay until the disc is taken out.
  EXPECT_EQ(d.lDiskName->text(), "Blue Train (mono)");
  EXPECT_EQ(d.lbTracks->lines(), kBlueTrain);

  // CD2's disc, now the library's first.
  pick(form->lbLDisks, 0);
  ASSERT_EQ(lineTexts(*form->lbLTracks), QStringList{"Only one"});
  typeAndEnter(form->eLDisk, QStringLiteral("Short one"));
  EXPECT_EQ(deck(1).lDiskName->text(), "Short one");
}

}  // namespace
}  // namespace korbix::test
