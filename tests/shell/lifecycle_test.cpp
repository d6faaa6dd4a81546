// Start-up and shutdown: the order, the drives, and closing while a long loop runs.

#include <QCoreApplication>
#include <csignal>

#include <QDir>
#include <QFile>

#include "form_fixture.h"
#include "scripted_cd_device.h"
#include "shell/signal_bridge.h"

namespace korbix::test {
namespace {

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
  ASSERT_GE(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text,
            QStringLiteral("TWO CD-Drives is ok. ONE is NOT ENOUGH!\rbut you can take a look anyway..."));
  EXPECT_NE(form->decks[0].deviceId, 0u);
  EXPECT_EQ(form->decks[1].deviceId, 0u);
}

TEST_F(LifecycleTest, WithTwoDrivesBothDecksHaveTheirDevicesAndNoDriveMessageShows) {
  addDrive(std::make_unique<ScriptedCdDevice>("cd1"))->setMediaPresent(false);
  addDrive(std::make_unique<ScriptedCdDevice>("cd2"))->setMediaPresent(false);
  ASSERT_TRUE(startForm());
  for (const DialogRequest& box : dialogs.shown()) EXPECT_NE(box.caption, QStringLiteral("Foo.."));
  EXPECT_NE(form->decks[0].deviceId, 0u);
  EXPECT_NE(form->decks[1].deviceId, 0u);
  EXPECT_NE(form->decks[0].deviceId, form->decks[1].deviceId);
}

TEST_F(LifecycleTest, ClosingDuringALongLoopEndsTheLoopAndKeepsTheWindow) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  clock.after(50, [this] { form->close(); });
  int passes = 0;
  {
    LoopGuard loop(form->loopDepth);
    while (!form->stopRequested && passes < 10000) {
      pump.letEventsRun();
      ++passes;
    }
  }
  EXPECT_TRUE(form->stopRequested);
  EXPECT_LT(passes, 100);
  // The window is still whole after its loop has unwound: its controls answer.
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Korbix"));
  EXPECT_EQ(form->loopDepth, 0);

  // Then the shutdown writes the library, once.
  form->FormDestroy();
  EXPECT_EQ(readFile(QStringLiteral("Korbix.CDL")).size(), 17);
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
  EXPECT_EQ(timer1.ticks(), 3);
}

TEST(SignalBridgeTest, TerminationSignalEndsTheOrderlyWay) {
  int calls = 0;
  SignalBridge bridge([&calls] { ++calls; });
  std::raise(SIGTERM);
  for (int i = 0; i < 100 && calls == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace korbix::test
