// Start-up and shutdown: the order, the drives, and closing while a long loop runs.

#include <QCoreApplication>
#include <csignal>

#include <xcb/xcb.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "form_fixture.h"
#include "library/library_tab.h"
#include "scripted_cd_device.h"
#include "set/set_mix.h"
#include "shell/signal_bridge.h"
#include "shell/window_gone_watch.h"
#include "small_mount.h"
#include "window_player_fixture.h"

namespace korbix::test {
namespace {

// Ends the program's window in several ways, by close(), by a native destroy event or by a failed
// start, and checks the boxes shown, the stop request and the files left behind. Drives are added
// before startForm(), because the decks take their device ids during the start. close() asks a
// running loop to stop, while FormDestroy() does the writing of Korbix.CDL and backup.cds, so
// tests that read these files call it or closeForm() first. The signal tests need no window and
// count the bridge's callbacks instead.
class LifecycleTest : public FormFixture {
 protected:
  QStringList filesInWorkingDirectory() const {
    return QDir(path(QString())).entryList(QDir::Files | QDir::NoDotAndDotDot);
  }
};

TEST_F(LifecycleTest, WithoutAnyDriveTheProgramEndsAfterItsMessageWithoutFiles) {
  EXPECT_FALSE(startForm());
  EXPECT_EQ(form, nullptr);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("CD-ROM is REALLY needed for this program!"));
  EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Foo.."));
  EXPECT_TRUE(filesInWorkingDirectory().isEmpty());
}

TEST_F(LifecycleTest, WithOneDriveTheSecondDeckHasNoDevice) {
  auto* cd1 = addDrive(std::make_unique<ScriptedCdDevice>("cd1"));
  cd1->setMediaPresent(false);
  ASSERT_TRUE(startForm());
  // Further start-up boxes may follow, so only the first one is fixed here.
  ASSERT_GE(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text,
            QStringLiteral("TWO CD-Drives is ok. ONE is NOT ENOUGH!\rbut you can take a look anyway..."));
  EXPECT_NE(form->decks[0].deviceId, 0u);
  // Device id 0 marks a deck without a drive.
  EXPECT_EQ(form->decks[1].deviceId, 0u);
}

TEST_F(LifecycleTest, WithTwoDrivesBothDecksHaveTheirDevicesAndNoDriveMessageShows) {
  addDrive(std::make_unique<ScriptedCdDevice>("cd1"))->setMediaPresent(false);
  addDrive(std::make_unique<ScriptedCdDevice>("cd2"))->setMediaPresent(false);
  ASSERT_TRUE(startForm());
  // Boxes about other things may show at the start; the caption "Foo.." is the one the drive
  // message carries.
  for (const DialogRequest& box : dialogs.shown()) EXPECT_NE(box.caption, QStringLiteral("Foo.."));
  EXPECT_NE(form->decks[0].deviceId, 0u);
  EXPECT_NE(form->decks[1].deviceId, 0u);
  // With equal ids both decks would command the same drive.
  EXPECT_NE(form->decks[0].deviceId, form->decks[1].deviceId);
}

TEST_F(LifecycleTest, ClosingDuringALongLoopEndsTheLoopAndKeepsTheWindow) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  // The close is due at 50 ms on the test's clock, so it arrives from inside letEventsRun(), while
  // the loop below is still on the stack.
  clock.after(50, [this] { form->close(); });
  int passes = 0;
  {
    const CountedScope loop = form->loops.enterLoop();
    // The 10000 passes only keep a missing stop request from hanging the test; the check for fewer
    // than 100 shows that the close ended the loop.
    while (!form->loops.stopRequested() && passes < 10000) {
      pump.letEventsRun();
      ++passes;
    }
  }
  EXPECT_TRUE(form->loops.stopRequested());
  EXPECT_LT(passes, 100);
  // The window is still whole after its loop has unwound: its controls answer.
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Korbix"));
  EXPECT_FALSE(form->loops.loopRunning());

  // Then the shutdown writes the library, once.
  form->FormDestroy();
  EXPECT_EQ(readFile(QStringLiteral("Korbix.CDL")).size(), 17);
  // With the file removed, a second write by closeForm() would show as a new file.
  QFile::remove(path(QStringLiteral("Korbix.CDL")));
  closeForm();
  EXPECT_FALSE(fileExists(QStringLiteral("Korbix.CDL")));
}

TEST_F(LifecycleTest, TimerTicksOnceASecondFromTheStart) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  EXPECT_TRUE(timer1.enabled());
  EXPECT_EQ(timer1.interval(), 1000);
  advance(3000);
  // 3000 ms at 1000 ms a tick gives 3; a tick right at the start would make it 4.
  EXPECT_EQ(timer1.ticks(), 3);
}

class SignalBridgeTest : public testing::TestWithParam<int> {};

TEST_P(SignalBridgeTest, EachEndingSignalEndsTheOrderlyWay) {
  int calls = 0;
  // The bridge has to exist before the raise: the default action of these signals would end the
  // test process.
  SignalBridge bridge([&calls] { ++calls; });
  std::raise(GetParam());
  // The callback may need the event loop to reach it, so events run for up to 100 rounds of at
  // most 10 ms, about a second, and stop at the first call.
  for (int i = 0; i < 100 && calls == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(SignalBridge::received(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalBridgeTest, testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(SignalBridgeIgnored, ASignalTheProgramWasStartedIgnoringStaysIgnored) {
  // As `nohup` starts a program.
  std::signal(SIGHUP, SIG_IGN);
  int calls = 0;
  {
    SignalBridge bridge([&calls] { ++calls; });
    std::raise(SIGHUP);
    // A callback wrongly queued by the signal would get its turn here, before the count is
    // checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // A null new action makes sigaction only read the handler. The bridge is already destroyed, so
  // this also covers what its destructor leaves behind.
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  // Signal handling belongs to the whole process, so later tests would inherit the ignored SIGHUP.
  std::signal(SIGHUP, SIG_DFL);
  EXPECT_EQ(calls, 0);
}

/// A working directory that the shutdown cannot write: a read-only or a full file system.
class ExitRescueTest : public LifecycleTest, public ::testing::WithParamInterface<bool> {
 protected:
  // A file that cannot be opened reads as empty, just like an empty one.
  static QByteArray contentOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_P(ExitRescueTest, TheLibraryAndTheBackupSetGoToRescueCopiesAndTheBoxesSayWhere) {
  const bool full = GetParam();
  SmallMount mount;
  if (!mount.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  addEmptyDrives();
  ASSERT_TRUE(QDir::setCurrent(mount.path()));
  // The folder is spoiled before the start, so every save by relative name fails from then on.
  ASSERT_TRUE(full ? mount.fill() : mount.makeReadOnly());
  ASSERT_TRUE(startForm());
  dialogs.clear();  // the first start's "Cannot open file backup.cds"
  form->close();
  form->FormDestroy();

  const char* systemError = full ? "No space left on device" : "Read-only file system";
  const QStringList copies = rescueCopies();
  ASSERT_EQ(copies.size(), 2) << copies.join(QLatin1Char(' ')).toStdString();
  ASSERT_EQ(dialogs.shown().size(), 2u);
  // The order matters: box i is compared with entry i, the library's first and then the set's.
  const struct {
    const char* firstLine;
    QString target;
    QString copyPrefix;
  } expected[] = {
      {"Error writing CD-Lib file!", mount.filePath(QStringLiteral("Korbix.CDL")), "Korbix.CDL-"},
      {"Error writing CD-Set file!", mount.filePath(QStringLiteral("backup.cds")), "backup.cds-"}};
  for (size_t i = 0; i < 2; ++i) {
    const DialogRequest& box = dialogs.shown()[i];
    EXPECT_EQ(box.caption, QStringLiteral("Oops..."));
    EXPECT_EQ(box.text.section(QLatin1Char('\n'), 0, 0), QLatin1String(expected[i].firstLine));
    EXPECT_TRUE(box.text.contains(expected[i].target)) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QLatin1String(systemError))) << box.text.toStdString();
    // value(0) gives an empty string when no copy has the prefix, which the next check catches.
    const QString copy = copies.filter(expected[i].copyPrefix).value(0);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(box.text.contains(copy)) << box.text.toStdString();
  }

  // The copies hold what the saves write where they can.
  ASSERT_TRUE(QDir::setCurrent(path(QString())));
  // The folder is writable again, so these saves produce the files to compare the copies with; the
  // box count staying at 2 shows that neither failed.
  form->libraryTab->saveLibrary();
  form->mix->saveSet(QStringLiteral("backup.cds"));
  EXPECT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(contentOf(copies.filter(QStringLiteral("Korbix.CDL-")).value(0)),
            readFile(QStringLiteral("Korbix.CDL")));
  EXPECT_EQ(contentOf(copies.filter(QStringLiteral("backup.cds-")).value(0)),
            readFile(QStringLiteral("backup.cds")));
}

INSTANTIATE_TEST_SUITE_P(Folders, ExitRescueTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Full" : "ReadOnly");
                         });

TEST_F(LifecycleTest, AWindowDestroyedFromOutsideClosesTheOrderlyWayAndTheFilesAreWrittenOnce) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  form->show();
  QCoreApplication::processEvents();
  WindowGoneWatch watch(*form);

  // Another window's end is none of the program's business.
  xcb_destroy_notify_event_t other{};
  other.response_type = XCB_DESTROY_NOTIFY;
  // One more than the form's own id is enough to name a different window.
  other.window = static_cast<xcb_window_t>(form->winId()) + 1;
  watch.nativeEventFilter("xcb_generic_event_t", &other, nullptr);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->loops.stopRequested());
  EXPECT_TRUE(form->isVisible());

  xcb_destroy_notify_event_t gone{};
  gone.response_type = XCB_DESTROY_NOTIFY;
  gone.window = static_cast<xcb_window_t>(form->winId());
  // False lets the event travel on to Qt's own handling.
  EXPECT_FALSE(watch.nativeEventFilter("xcb_generic_event_t", &gone, nullptr));
  QCoreApplication::processEvents();
  EXPECT_TRUE(watch.gone());
  EXPECT_TRUE(form->loops.stopRequested());
  EXPECT_FALSE(form->isVisible());

  form->FormDestroy();
  EXPECT_EQ(readFile(QStringLiteral("Korbix.CDL")).size(), 17);
  // An empty set is the 13-byte signature and 4 bytes of count: 17.
  EXPECT_EQ(readFile(QStringLiteral("backup.cds")).size(), 17);
  QFile::remove(path(QStringLiteral("Korbix.CDL")));
  QFile::remove(path(QStringLiteral("backup.cds")));
  closeForm();
  EXPECT_FALSE(fileExists(QStringLiteral("Korbix.CDL"))) << "written once";
  EXPECT_FALSE(fileExists(QStringLiteral("backup.cds"))) << "written once";
}

/// The set player in the window: disc A's track 1 mixing at 80 s into disc B's track 1.
using ClosingWhilePlayingTest = WindowPlayerFixture;

TEST_F(ClosingWhilePlayingTest, ClosingTheWindowEndsThePlayerWritesTheFilesAndTheDrivePlaysOn) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  addEntry(discA, 1, 0, 4 * kMinute, 80 * kSecond, flat(discA, 1));
  addEntry(discB, 1, 0, 120 * kSecond, 100 * kSecond, flat(discB, 1));
  // Scheduled before the double click, which returns only after the set has ended. At 20 s the mix
  // at 80 s is still ahead, so only CD1 is playing.
  clock.at(20000, [&] { form->close(); });
  doubleClickLine(0);
  EXPECT_EQ(panel(1), kStopped);
  EXPECT_FALSE(loops().loopRunning());
  closeForm();
  EXPECT_TRUE(fileExists(QStringLiteral("backup.cds")));
  EXPECT_TRUE(fileExists(QStringLiteral("Korbix.CDL")));
  // The set as it was: two entries (the count follows the 13-byte signature).
  const QByteArray backup = readFile(QStringLiteral("backup.cds"));
  ASSERT_GE(backup.size(), 17);
  // The signature fills bytes 0 to 12, so byte 13 is the first of the count.
  EXPECT_EQ(backup.at(13), 2);
  EXPECT_TRUE(cd1->playing());
  // The last command is still the play up to 4 minutes: closing sent the drive no stop or pause.
  EXPECT_EQ(cd1->commands().back(), play(at(1, 0), at(1, 4 * kMinute)));
}

}  // namespace
}  // namespace korbix::test
