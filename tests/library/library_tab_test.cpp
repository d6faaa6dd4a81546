// The library tab on the main window, with scripted drives and boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>

#include "library/library_file.h"
#include "library_fixtures.h"
#include "library_test_support.h"
#include "set/set_file.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set_file_bytes.h"

namespace korbix::test {
namespace {

// The disk names given by "Add" are "Disk № " and the identity. The № is one byte, B9, in the file
// where the library keeps the name, so tests compare the name here as text and the file as bytes.
const QString kDefaultName = QStringLiteral("Disk № 0012-ABCD");

// Two disks: 0012-ABCD "First" with two tracks, 0034-EF01 "Second" with two tracks.
const std::string kTwoDisks = FileBytes()
                                  .signature()
                                  .int32(2)
                                  .text("0012-ABCD")
                                  .text("First")
                                  .int32(2)
                                  .text("Intro")
                                  .int32(0x000A1403)
                                  .text("Outro")
                                  .int32(0x00000401)
                                  .text("0034-EF01")
                                  .text("Second")
                                  .int32(2)
                                  .text("A")
                                  .int32(0x00000102)
                                  .text("B")
                                  .int32(0x00000203);

// Drives the tab through real mouse presses, key clicks and menu actions, and then reads the
// result from the widgets and from library(). A test calls start first, because form has no window
// before it and the list helpers need lines that are laid out.
class LibraryTabTest : public LibraryFixture {
 protected:
  /// Starts the window on a library file, shown so that its lists have their geometry.
  void start(const std::string& libraryFile = {}) {
    // An empty argument writes no file at all, so the window starts as it does for a user with no
    // library yet.
    if (!libraryFile.empty()) writeBytes("korbix.cdl", libraryFile);
    // A failed assertion here returns from start only. The calling test would go on, so its first
    // lines must not be relied on after such a failure.
    ASSERT_TRUE(startForm());
    form->show();
    form->pcGlobal->setCurrentWidget(form->CDLib);
    // The pending show and layout events have to run before press asks for the rectangle of a
    // line.
    QCoreApplication::processEvents();
    // Boxes shown during the start are dropped here, so a test can count from zero and see only
    // those it caused itself.
    dialogs.clear();
  }

  /// A press (and release) of `button` on line `row` of a list, or below its last line for -1.
  void press(ListBox* list, int row, Qt::MouseButton button = Qt::LeftButton) {
    // For -1 the point lies 5 pixels above the bottom edge of the viewport. It is below the last
    // line only while the list is short enough to leave that edge free, which two or three lines
    // do.
    const QPoint at = row >= 0 ? list->visualItemRect(list->item(row)).center()
                               : QPoint(10, list->viewport()->height() - 5);
    // The events go to the viewport and not to the list, as that is the widget which receives the
    // mouse in a Qt item view. The point is in viewport coordinates too.
    QTest::mousePress(list->viewport(), button, {}, at);
    QTest::mouseRelease(list->viewport(), button, {}, at);
  }

  // Replaces the whole text in one step and then sends Return. The renames happen on Return, so
  // setting the text alone would leave the library as it is.
  void typeAndEnter(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  /// The state a deck's refresh leaves when it has identified a disk of the library.
  void deckShows(int deck, const std::string& diskId) {
    // Sets by hand what a refresh would set: the identity, and the track list filled from the
    // library. The list is assigned only when the deck has none yet. The identity must be in the
    // library, as the index found is passed on to disk() without a check for -1.
    tDeck& d = form->decks[deck];
    if (d.lbTracks == nullptr) d.lbTracks = deck == 0 ? form->lbCD1 : form->ListBox2;
    d.diskId = diskId;
    d.lbTracks->setLines(library().disk(library().findDiskInLib(diskId)).slTracks());
  }

  /// Opens the track menu as a right click does, and gives the Play item's Tag.
  int openPlayMenu() {
    // Emitting the signal runs the menu's preparation without a menu opening on the screen. The
    // Tag it leaves is 0 for CD1, 1 for CD2 and -1 when there is nothing to play.
    emit form->pmLPlay->aboutToShow();
    return tagOf(form->miLPlay1);
  }

  // Holds for the last openPlayMenu, so call that again after changing a drive or a selection.
  bool playEnabled() const { return form->miLPlay1->isEnabled(); }
};

TEST_F(LibraryTabTest, AddingTheDiskInCD1AppendsItUnderItsDefaultName) {
  start();
  insertDisk(cd1, kIdentity0012ABCD, {0x00001E03, 0x00202104});
  // Put there to show that adding a disk empties the track name box. Without it the check below
  // would pass on a box that was never filled.
  form->eLTrack->setText(QStringLiteral("left over"));
  form->Add1->trigger();

  EXPECT_TRUE(dialogs.shown().empty());
  ASSERT_EQ(library().diskCount(), 1);
  EXPECT_EQ(library().diskName(0), kDefaultName);
  EXPECT_EQ(form->lbLDisks->currentRow(), 0);
  EXPECT_EQ(form->eLDisk->text(), kDefaultName);
  EXPECT_TRUE(form->eLTrack->text().isEmpty());
  // Each value is a packed length with the minutes in the lowest byte, then seconds, then frames:
  // 0x00001E03 is 3 minutes 30 seconds, and 0x00202104 is 4 minutes 33 seconds and 32 frames.
  const StringList tracks = {{QStringLiteral("Track 1"), 0x00001E03},
                             {QStringLiteral("Track 2"), 0x00202104}};
  EXPECT_EQ(form->lbLTracks->lines(), tracks);
  EXPECT_EQ(library().disk(0).slTracks(), tracks);
  // The label still has its initial text. Adding a disk selects its line but does not fill in the
  // identity, which a press on the line does.
  EXPECT_EQ(form->lLDisk->text(), QStringLiteral("lLDisk"));

  closeForm();
  // With no library file at the start, the exit creates one under this spelling. Tests that start
  // from korbix.cdl read that spelling back, and the difference counts on a file system that tells
  // case apart.
  EXPECT_EQ(readBytes("Korbix.CDL"), FileBytes()
                                         .signature()
                                         .int32(1)
                                         .text("0012-ABCD")
                                         .text("Disk \xB9 0012-ABCD")
                                         .int32(2)
                                         .text("Track 1")
                                         .int32(0x00001E03)
                                         .text("Track 2")
                                         .int32(0x00202104)
                                         .str());
}

TEST_F(LibraryTabTest, AddingADiskTwiceFromEitherDriveShowsAlreadyInCDLib) {
  start();
  insertDisk(cd1, kIdentity0012ABCD, {0x00001E03});
  insertDisk(cd2, kIdentity0012ABCD, {0x00001E03});
  form->Add1->trigger();
  // Only the line of the list is changed, yet diskName gives "mine" below. A refused second add
  // must not put the default name back over it.
  form->lbLDisks->item(0)->setText(QStringLiteral("mine"));
  form->getCD21->trigger();
  form->Add1->trigger();
  EXPECT_EQ(library().diskCount(), 1);
  EXPECT_EQ(library().diskName(0), QStringLiteral("mine"));
  // One box for CD2 and one for the second try with CD1. The first add succeeds and shows none.
  ASSERT_EQ(dialogs.shown().size(), 2u);
  for (const DialogRequest& box : dialogs.shown()) {
    EXPECT_EQ(box.text, QStringLiteral("Already in CDLib"));
    EXPECT_EQ(box.caption, QStringLiteral("CDLib error"));
    EXPECT_EQ(box.icon, DialogIcon::Warning);
  }
}

TEST_F(LibraryTabTest, TheTrackLengthFollowsThePickedDiskAndNeverShowsAnotherDisksTrack) {
  start(kTwoDisks);
  press(form->lbLDisks, 0);
  press(form->lbLTracks, 0);
  // 0x000A1403 reads from the lowest byte up as 3 minutes, 0x14 = 20 seconds and 0x0A = 10 frames.
  // This is asserted so that the empty text expected next is known to have replaced something.
  ASSERT_EQ(form->lLTrack->text(), QStringLiteral("03:20'10"));
  press(form->lbLDisks, 1);
  EXPECT_EQ(form->lLTrack->text(), QString()) << "no track of the second disk is picked yet";
  EXPECT_EQ(form->eLTrack->text(), QString());
  press(form->lbLTracks, 0);
  // 0x00000102 is 2 minutes, 1 second and no frames.
  EXPECT_EQ(form->lLTrack->text(), QStringLiteral("02:01'00"));
}

TEST_F(LibraryTabTest, ANameGivenInTheLibraryIsTheNameOfEveryEntryOfThatDiskAndTrack) {
  const auto entry = [](int32_t position, const char* diskId, int32_t track, const char* name) {
    return setRecord(position, diskIdField(diskId, 0), track, name, {13500, 0, 13500, 13500}, flatDots(180));
  };
  // Entries 0 and 2 are the same track of the first disk, entry 1 is another track of it, and
  // entry 3 has track number 1 too but on the second disk. The file has to exist before start,
  // which is when the set is loaded from it.
  writeFile("backup.cds", kSetSignature + int32le(4) + entry(0, "0012-ABCD", 1, "Intro") +
                              entry(1, "0012-ABCD", 2, "Outro") + entry(2, "0012-ABCD", 1, "Intro") +
                              entry(3, "0034-EF01", 1, "A"));
  start(kTwoDisks);
  tSetMix& set = *form->mix;
  ASSERT_EQ(set.count(), 4);
  // Selects the second use of the track and not the first, so that the name above the marks has to
  // follow a rename of any matching entry.
  set.selectEntry(2);

  press(form->lbLDisks, 0);
  press(form->lbLTracks, 0);
  typeAndEnter(form->eLTrack, QStringLiteral("Opening"));
  const auto trackNames = [&] {
    QStringList names;
    for (int i = 0; i < set.count(); ++i) names << set.entry(i)->trackName;
    return names;
  };
  // "A" stays although it is also a track 1. Matching on the track number without the disk would
  // have renamed it.
  EXPECT_EQ(trackNames(), (QStringList{"Opening", "Outro", "Opening", "A"}));
  EXPECT_EQ(form->lbSet->lineText(0), QStringLiteral("Opening"));
  EXPECT_EQ(form->lbSet->lineText(2), QStringLiteral("Opening"));
  EXPECT_EQ(form->lbSet->lineText(1), QStringLiteral("Outro"));
  EXPECT_EQ(form->lMETrack->text(), QStringLiteral("Opening")) << "the selected entry's name above the marks";

  typeAndEnter(form->eLDisk, QStringLiteral("Warm-up"));
  // A disk rename reaches the three entries of that disk whatever their track. Entry 3 keeps the
  // name of the other disk.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(set.entry(i)->diskName, QStringLiteral("Warm-up"));
  EXPECT_EQ(set.entry(3)->diskName, QStringLiteral("Second"));

  // Kept at the next save of the set, as any change of it.
  closeForm();
  QFile backup(path(QStringLiteral("backup.cds")));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  QStringList saved;
  // The file is read again record by record, which shows that the new names were saved and not
  // just displayed. Reading them as Latin-1 is enough because these names are plain ASCII.
  ASSERT_EQ(readSetFile(backup, [&](const SetFileRecord& r) { saved << QString::fromLatin1(r.trackName); }),
            SetFileStatus::Ok);
  EXPECT_EQ(saved, (QStringList{"Opening", "Outro", "Opening", "A"}));
}

TEST_F(LibraryTabTest, AddingFromAnEmptyDriveDoesNothingVisible) {
  start(kTwoDisks);
  // CD2 is empty because the fixture ejects both drives before the window starts.
  form->getCD21->trigger();
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(library().diskCount(), 2);
  // Row 0 is current although nothing was pressed: the start selects the first disk, and the
  // failed add does not move that.
  EXPECT_EQ(form->lbLDisks->currentRow(), 0);
}

TEST_F(LibraryTabTest, PressingALinePicksItAndBelowTheLastLinePicksNone) {
  start(kTwoDisks);
  press(form->lbLDisks, 1);
  EXPECT_EQ(form->lbLDisks->currentRow(), 1);
  // A press on a disk fills three places at once: the track list, the name box, and the label with
  // the identity.
  EXPECT_EQ(form->lbLTracks->lines(), library().disk(1).slTracks());
  EXPECT_EQ(form->eLDisk->text(), QStringLiteral("Second"));
  EXPECT_EQ(form->lLDisk->text(), QStringLiteral("0034-EF01"));

  press(form->lbLDisks, 0, Qt::RightButton);  // a right press picks too, before the menu opens
  EXPECT_EQ(form->lbLDisks->currentRow(), 0);
  press(form->lbLTracks, 0);
  EXPECT_EQ(form->eLTrack->text(), QStringLiteral("Intro"));
  EXPECT_EQ(form->lLTrack->text(), QStringLiteral("03:20'10"));

  press(form->lbLDisks, -1, Qt::RightButton);
  EXPECT_EQ(form->lbLDisks->currentRow(), -1);
  // Both the current row and the selection have to go. A line left highlighted would look picked
  // while Delete ignores it.
  EXPECT_TRUE(form->lbLDisks->selectedItems().isEmpty());
  // Nothing else changes, and with no disk picked, Delete asks nothing and deletes nothing.
  EXPECT_EQ(form->lbLTracks->lines(), library().disk(0).slTracks());
  EXPECT_EQ(form->eLTrack->text(), QStringLiteral("Intro"));
  form->Delete1->trigger();
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(library().diskCount(), 2);
}

TEST_F(LibraryTabTest, EnterRenamesThePickedDiskAndWhatADeckShowsOfIt) {
  start(kTwoDisks);
  deckShows(0, "0034-EF01");
  // The labels get the texts that the decks would show. Three hold the disk's name and one its
  // identity, so the test can tell a label that must change from one that must not.
  form->Label1->setText(QStringLiteral("Second"));
  form->Label12->setText(QStringLiteral("Second"));
  form->Label13->setText(QStringLiteral("0034-EF01"));  // a click on CD2's title shows the identity
  // The second deck holds the same disk, so one rename has to reach both decks. It is given only
  // the identity here, without a track list.
  form->decks[1].diskId = "0034-EF01";
  form->Label4->setText(QStringLiteral("Second"));
  press(form->lbLDisks, 1);
  typeAndEnter(form->eLDisk, QStringLiteral("Вторая"));
  EXPECT_EQ(library().diskName(1), QStringLiteral("Вторая"));
  EXPECT_EQ(form->lbLDisks->currentRow(), 1);
  EXPECT_EQ(form->Label1->text(), QStringLiteral("Вторая"));
  EXPECT_EQ(form->Label12->text(), QStringLiteral("Вторая"));
  EXPECT_EQ(form->Label4->text(), QStringLiteral("Вторая"));
  EXPECT_EQ(form->Label13->text(), QStringLiteral("0034-EF01")) << "the identity stays until the next tick";
  // The look-up goes by identity, so a new name does not disturb it.
  EXPECT_EQ(library().findDiskInLib("0034-EF01"), 1);

  // With no disk picked, Enter has no target. Both names are checked, because a rename that fell
  // back to the first or the last picked disk would show in one of them.
  press(form->lbLDisks, -1);
  typeAndEnter(form->eLDisk, QStringLiteral("nobody"));
  EXPECT_EQ(library().diskName(0), QStringLiteral("First"));
  EXPECT_EQ(library().diskName(1), QStringLiteral("Вторая"));
}

TEST_F(LibraryTabTest, EnterRenamesATrackInTheLibraryAndOnTheDeckHoldingTheDisk) {
  start(kTwoDisks);
  deckShows(0, "0012-ABCD");
  deckShows(1, "0034-EF01");
  // The deck's pick is on a different line from the one renamed, so the check below would notice
  // if refreshing the deck's list moved or cleared it.
  form->lbCD1->setCurrentRow(0);
  press(form->lbLDisks, 0);
  press(form->lbLTracks, 1);
  typeAndEnter(form->eLTrack, QStringLiteral("Finale"));

  EXPECT_EQ(form->lbLTracks->lineText(1), QStringLiteral("Finale"));
  EXPECT_EQ(form->lbLTracks->currentRow(), 1);
  // Text and length are compared together: the rename must keep 0x00000401 beside the new name.
  EXPECT_EQ(library().disk(0).slTracks()[1], (StringItem{QStringLiteral("Finale"), 0x00000401}));
  EXPECT_EQ(form->lbCD1->lines(), library().disk(0).slTracks());
  EXPECT_EQ(form->lbCD1->currentRow(), 0);  // the deck's own pick stays
  EXPECT_EQ(form->ListBox2->lines(), library().disk(1).slTracks());
  EXPECT_EQ(library().disk(1).slTracks()[1].text, QStringLiteral("B"));
}

// A disk whose tracks nobody has looked at is written back as it was read, beside one renamed.
TEST_F(LibraryTabTest, TheExitWritesARenamedTrackAndEveryUnopenedDiskAsItWasRead) {
  // Gives the whole file with one name left open, the last track of the second disk, so the same
  // function makes the file to start from and the one expected. Inside this test it hides the
  // fixture's library(). The third disk has a track name with the byte 98, which stands for no
  // character in windows-1251 and could be lost if the name were decoded and encoded again.
  const auto library = [](const char* secondsLastTrack) {
    return FileBytes()
        .signature()
        .int32(3)
        .text("0012-ABCD").text("First").int32(1).text("Intro").int32(0x000A1403)
        .text("0034-EF01").text("Second").int32(2).text("A").int32(0x00000102)
        .text(secondsLastTrack).int32(0x00000203)
        .text("0056-0789").text("Third").int32(1).text("\xC0\xE1\x98").int32(0x00000304)
        .str();
  };
  start(library("B"));
  // Only the second disk is opened. The tracks of the first and third are never shown before the
  // exit.
  press(form->lbLDisks, 1);
  press(form->lbLTracks, 1);
  typeAndEnter(form->eLTrack, QStringLiteral("Bee"));
  closeForm();
  // Compares every byte, so the counts, lengths and names of the disks that were not renamed are
  // checked as well.
  EXPECT_EQ(readBytes("korbix.cdl"), library("Bee"));
}

// A name the code page cannot hold is refused at Enter (names_in_any_script_test.cpp); one it
// holds is composed and cut as the file keeps it.
TEST_F(LibraryTabTest, ANameShowsAtOnceAsTheFileWillKeepIt) {
  start(kTwoDisks);
  press(form->lbLDisks, 0);
  press(form->lbLTracks, 0);
  // The last letter is typed as two characters, и and a combining breve. They become the single й,
  // so seven characters turn into six.
  typeAndEnter(form->eLTrack, QStringLiteral("Приве\u0438\u0306"));
  const QString stored = QStringLiteral("Привей");
  EXPECT_EQ(form->eLTrack->text(), stored);
  EXPECT_EQ(form->lbLTracks->lineText(0), stored);
  EXPECT_EQ(library().disk(0).slTracks()[0].text, stored);

  // 200 letters are cut to the 127 that are kept, and the library already shows the cut name
  // before anything is saved.
  typeAndEnter(form->eLDisk, QString(200, QLatin1Char('n')));
  EXPECT_EQ(library().diskName(0), QString(127, QLatin1Char('n')));

  closeForm();
  const LibraryFileContent saved = parseLibrary(readBytes("korbix.cdl"));
  // One byte for each letter, six in all, with E9 for the composed й.
  EXPECT_EQ(saved.disks.at(0).tracks.at(0).name, "\xCF\xF0\xE8\xE2\xE5\xE9");
  EXPECT_EQ(saved.disks.at(0).name, std::string(127, 'n'));
}

// The track list's actions act on the disk whose tracks it shows, whatever the keys did to the disk
// list's selection since.
TEST_F(LibraryTabTest, ATrackRenameGoesToTheDiskWhoseTracksAreShown) {
  start(kTwoDisks);
  press(form->lbLDisks, 0);
  // The Down key moves the current row to the second disk, while the track list and the name box
  // still belong to the first. The rest of the test depends on this gap between the two.
  QTest::keyClick(form->lbLDisks, Qt::Key_Down);
  ASSERT_EQ(form->lbLDisks->currentRow(), 1);
  EXPECT_EQ(form->lbLTracks->lines(), library().disk(0).slTracks());  // the keys change no other list
  EXPECT_EQ(form->eLDisk->text(), QStringLiteral("First"));

  press(form->lbLTracks, 0);
  typeAndEnter(form->eLTrack, QStringLiteral("Opening"));
  // The rename lands on disk 0 although the disk list stands on row 1. Using the current row would
  // have changed "A" on the second disk instead.
  EXPECT_EQ(library().disk(0).slTracks()[0].text, QStringLiteral("Opening"));
  EXPECT_EQ(library().disk(1).slTracks()[0].text, QStringLiteral("A"));
}

TEST_F(LibraryTabTest, DeleteAsksAndOnlyOkDeletes) {
  start(kTwoDisks);
  press(form->lbLDisks, 0);
  // The answer has to be set before the action is triggered, because the question is asked and
  // answered within that call.
  dialogs.answer(DialogAnswer::Cancel);
  form->Delete1->trigger();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  // Read only before the second Delete, which adds another box to the same collection.
  const DialogRequest& question = dialogs.shown()[0];
  EXPECT_EQ(question.text, QStringLiteral("Sure of deleting selected CD?"));
  EXPECT_EQ(question.caption, QStringLiteral("CDLib"));
  EXPECT_EQ(question.icon, DialogIcon::Question);
  EXPECT_EQ(question.buttons, DialogButtons::OkCancel);
  EXPECT_EQ(library().diskCount(), 2);

  dialogs.answer(DialogAnswer::Ok);
  form->Delete1->trigger();
  ASSERT_EQ(library().diskCount(), 1);
  EXPECT_EQ(library().diskName(0), QStringLiteral("Second"));
  EXPECT_EQ(library().findDiskInLib("0012-ABCD"), -1);
  // The second disk moves up from index 1 to 0, and the look-up by identity has to follow.
  EXPECT_EQ(library().findDiskInLib("0034-EF01"), 0);
  EXPECT_EQ(form->lbLDisks->currentRow(), -1);
  // The deleted disk's tracks go with it; its name stays in the box, and Enter there renames nothing.
  EXPECT_EQ(form->eLDisk->text(), QStringLiteral("First"));
  EXPECT_EQ(form->lbLTracks->count(), 0);
  // The track list is empty now, so Enter has no track to rename. The remaining disk has taken
  // index 0, the place of the deleted one, and its "A" shows that the rename did not fall on it.
  typeAndEnter(form->eLTrack, QStringLiteral("gone"));
  EXPECT_EQ(library().disk(0).slTracks()[0].text, QStringLiteral("A"));

  closeForm();
  EXPECT_EQ(parseLibrary(readBytes("korbix.cdl")).disks.size(), 1u);
}

TEST_F(LibraryTabTest, LookupsFollowAddsAndDeletes) {
  // The same identity stands twice in this file, at 0 and 2. Such a file is loaded as it is, and a
  // look-up gives the first of the two.
  start(FileBytes()
            .signature()
            .int32(3)
            .text("0012-ABCD")
            .text("first")
            .int32(0)
            .text("0034-EF01")
            .text("other")
            .int32(0)
            .text("0012-ABCD")
            .text("second")
            .int32(0));
  EXPECT_EQ(library().findDiskInLib("0012-ABCD"), 0);
  press(form->lbLDisks, 0);
  dialogs.answer(DialogAnswer::Ok);
  form->Delete1->trigger();
  // Deleting index 0 leaves "other" at 0 and "second" at 1, so the identity just deleted is still
  // found, now at its other entry.
  EXPECT_EQ(library().findDiskInLib("0034-EF01"), 0);
  EXPECT_EQ(library().findDiskInLib("0012-ABCD"), 1);  // the one that was second

  insertDisk(cd1, kIdentity0012ABCD, {0x100});
  form->Add1->trigger();
  // The last text is taken because the question of the Delete above is in the same list.
  EXPECT_EQ(dialogs.texts().back(), QStringLiteral("Already in CDLib"));
  // The identity text is the decimal form of the number, and 0x00560078 becomes 0056-0078. The
  // disk is new, so it goes to the end: two were left, and it gets index 2.
  insertDisk(cd1, std::to_string(0x00560078), {0x100});
  form->Add1->trigger();
  EXPECT_EQ(library().diskCount(), 3);
  EXPECT_EQ(library().findDiskInLib("0056-0078"), 2);
}

// What the decks learn through the catalog: the names as the user has left them just now.
TEST_F(LibraryTabTest, TheDecksCatalogGivesADisksNamesAsTheyStandNow) {
  start(kTwoDisks);
  const DiskCatalog& catalog = library();
  // Near misses as well as an unknown disk: one character short, a space too many, and empty. Only
  // the exact identity is found.
  for (const std::string unknown : {"0056-0078", "0034-EF0", "0034-EF01 ", ""})
    EXPECT_FALSE(catalog.findDisk(unknown).has_value()) << unknown;

  std::optional<CatalogDisk> second = catalog.findDisk("0034-EF01");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->name, QStringLiteral("Second"));
  EXPECT_EQ(second->tracks, library().disk(1).slTracks());

  press(form->lbLDisks, 1);
  typeAndEnter(form->eLDisk, QStringLiteral("Renamed"));
  press(form->lbLTracks, 1);
  typeAndEnter(form->eLTrack, QStringLiteral("Bee"));
  // Asked again after the renames, since it is a new look-up that must give the current names.
  second = catalog.findDisk("0034-EF01");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->name, QStringLiteral("Renamed"));
  const StringList renamed = {{QStringLiteral("A"), 0x00000102}, {QStringLiteral("Bee"), 0x00000203}};
  EXPECT_EQ(second->tracks, renamed);

  dialogs.answer(DialogAnswer::Ok);
  form->Delete1->trigger();
  EXPECT_FALSE(catalog.findDisk("0034-EF01").has_value());
  EXPECT_EQ(catalog.findDisk("0012-ABCD")->name, QStringLiteral("First"));
}

TEST_F(LibraryTabTest, ThePlayMenuOffersTheDriveThatHoldsTheDisk) {
  start(kTwoDisks);
  press(form->lbLDisks, 1);
  // The start and the press on the disk pick no track, and that alone keeps the item disabled.
  EXPECT_EQ(openPlayMenu(), -1);  // no track picked
  EXPECT_FALSE(playEnabled());
  press(form->lbLTracks, 1);

  EXPECT_EQ(openPlayMenu(), -1);  // in neither drive
  EXPECT_FALSE(playEnabled());

  insertDisk(cd2, kIdentity0034EF01, {0x102, 0x203});
  EXPECT_EQ(openPlayMenu(), 1);
  EXPECT_TRUE(playEnabled());
  // Empties the log so that the comparison below sees only what Play sends, without the commands
  // from finding the disk.
  cd2->clearLog();
  form->miLPlay1->trigger();
  EXPECT_EQ(cd2->commands(), (ScriptedCdDevice::Log{"play 0x00000002 0x00000000"}));

  insertDisk(cd1, kIdentity0034EF01, {0x102, 0x203});
  EXPECT_EQ(openPlayMenu(), 0);  // in both: CD1
  EXPECT_TRUE(playEnabled());
  cd1->clearLog();
  form->miLPlay1->trigger();
  EXPECT_EQ(cd1->commands(), (ScriptedCdDevice::Log{"play 0x00000002 0x00000000"}));

  // The drives are emptied one at a time to show that the Tag is worked out anew at each opening
  // of the menu and not kept from the last one.
  ejectDisk(cd2);
  EXPECT_EQ(openPlayMenu(), 0);  // in CD1 only
  ejectDisk(cd1);
  EXPECT_EQ(openPlayMenu(), -1);
  EXPECT_FALSE(playEnabled());
}

TEST_F(LibraryTabTest, ADoubleClickPutsTheNameInItsEditBoxWithTheFocus) {
  start(kTwoDisks);
  // A widget has the focus only while its window is the active one, so without this hasFocus would
  // be false whatever the double click did.
  QApplication::setActiveWindow(form.get());
  const QPoint at = form->lbLTracks->visualItemRect(form->lbLTracks->item(1)).center();
  QTest::mouseDClick(form->lbLTracks->viewport(), Qt::LeftButton, {}, at);
  // "Outro" is on the first disk, whose tracks are shown from the start without a press.
  EXPECT_EQ(form->eLTrack->text(), QStringLiteral("Outro"));
  EXPECT_TRUE(form->eLTrack->hasFocus());

  const QPoint disk = form->lbLDisks->visualItemRect(form->lbLDisks->item(1)).center();
  QTest::mouseDClick(form->lbLDisks->viewport(), Qt::LeftButton, {}, disk);
  EXPECT_EQ(form->eLDisk->text(), QStringLiteral("Second"));
  EXPECT_TRUE(form->eLDisk->hasFocus());
}

}  // namespace
}  // namespace korbix::test
