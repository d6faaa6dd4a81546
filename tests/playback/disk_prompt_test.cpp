// The disk change prompt: asking for a disc by name, pushing wrong discs out, and its two ends.

#include "playback/disk_prompt.h"

#include <gtest/gtest.h>

#include "drives/disc_changer.h"
#include "playback/set_player.h"
#include "runtime/ticker.h"
#include "support/player_fixture.h"

namespace korbix::test {
namespace {

class DiskPromptTest : public PlayerFixture {
 protected:
  /// Runs the prompt for deck `deck` and disc `disc`, named "Wanted".
  void wait(int deck, const FakeDisc& disc, const std::function<bool()>& stillWanted = {}) {
    waitForDisk(diskPromptContext(), deck, disc.diskId(), QStringLiteral("Wanted"), stillWanted);
  }
};

TEST_F(DiskPromptTest, RightDiscAlreadyReadEndsAtOnceWithoutDoorCommand) {
  cd1->insertDisc(discA);
  start();
  ASSERT_EQ(decks()[0].diskId, discA.diskId());
  timer1.setTag(17);
  const int64_t passesBefore = pump.passes();
  wait(0, discA);
  EXPECT_EQ(cd1->doorOpens(), 0);
  EXPECT_EQ(pump.passes(), passesBefore);
  EXPECT_EQ(panel(1), QStringLiteral("Thanx."));
  EXPECT_EQ(timer1.tag(), 0);
  EXPECT_FALSE(loops().loopRunning());
}

// With Timer1 off the prompt refreshes the deck itself; with it on, the ticks do.
class DiskPromptTimerTest : public DiskPromptTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DiskPromptTimerTest, EmptyDeckOpensTheDoorAsksByNameAndAcceptsTheRightDisc) {
  start();
  timer1.setEnabled(GetParam());
  recordPanel1();
  bool loopSeen = false;
  clock.after(3000, [&] {
    loopSeen = loops().loopRunning();
    cd1->insertDisc(discA);
  });
  wait(0, discA);
  EXPECT_EQ(cd1->commands().front(), "open");
  EXPECT_EQ(cd1->commands().at(1), "door open");
  EXPECT_TRUE(loopSeen);
  EXPECT_FALSE(loops().stopRequested());
  EXPECT_EQ(decks()[0].diskId, discA.diskId());
  ASSERT_FALSE(panel1Texts.empty());
  EXPECT_EQ(panel1Texts.back().text, QStringLiteral("Insert disk \"Wanted\""));
  EXPECT_EQ(panel(1), QStringLiteral("Thanx."));
  EXPECT_EQ(timer1.tag(), 0);
  // It waited for the disc, and noticed it within one refresh.
  const int64_t noticeWithin = GetParam() ? timer1.interval() + 1 : 2;
  EXPECT_GE(clock.nowMs(), 3000);
  EXPECT_LE(clock.nowMs(), 3000 + noticeWithin);
}

INSTANTIATE_TEST_SUITE_P(TimerOnAndOff, DiskPromptTimerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TimerOn" : "TimerOff"; });

TEST_F(DiskPromptTest, WrongDiscsArePushedOutUntilTheRightOneComes) {
  cd1->insertDisc(discB);
  start();
  timer1.setEnabled(false);
  clock.after(2000, [&] { cd1->insertDisc(discC); });  // the user tries another wrong one
  clock.after(4000, [&] { cd1->insertDisc(discA); });
  int opensBeforeC = -1;
  int opensBeforeA = -1;
  clock.after(1999, [&] { opensBeforeC = cd1->doorOpens(); });
  clock.after(3999, [&] { opensBeforeA = cd1->doorOpens(); });
  wait(0, discA);
  // Pushed out at once, and once more after the second wrong disc; the right one stays in.
  EXPECT_GE(opensBeforeC, 1);
  EXPECT_GT(opensBeforeA, opensBeforeC);
  EXPECT_EQ(cd1->doorOpens(), opensBeforeA);
  EXPECT_FALSE(cd1->doorOpen());
  EXPECT_EQ(decks()[0].diskId, discA.diskId());
  EXPECT_EQ(panel(1), QStringLiteral("Thanx."));
}

TEST_F(DiskPromptTest, StopDuringThePromptEndsItWithThanxAndTheFlagRaised) {
  start();
  clock.after(1500, [&] { ui.sb5->click(); });
  wait(1, discA);
  EXPECT_TRUE(loops().stopRequested());
  EXPECT_EQ(clock.nowMs(), 1500);  // the pass in which the click ran was the last
  EXPECT_EQ(panel(1), QStringLiteral("Thanx."));
  EXPECT_EQ(timer1.tag(), 0);
}

TEST_F(DiskPromptTest, StopAlreadyRaisedRunsOnePass) {
  start();
  loops().requestStop();
  recordPanel1();
  const int64_t passesBefore = pump.passes();
  wait(0, discA);
  EXPECT_EQ(pump.passes(), passesBefore + 1);
  EXPECT_EQ(cd1->doorOpens(), 1);
  EXPECT_EQ(panel1Texts.front().text, QStringLiteral("Insert disk \"Wanted\""));
  EXPECT_EQ(panel(1), QStringLiteral("Thanx."));
}

TEST_F(DiskPromptTest, TheWaitEndsWhenTheDiscIsNoLongerWanted) {
  start();
  bool wanted = true;
  clock.after(700, [&] { wanted = false; });
  wait(0, discA, [&] { return wanted; });
  EXPECT_FALSE(loops().stopRequested());
  EXPECT_LE(clock.nowMs(), 702);
  EXPECT_EQ(panel(1), QStringLiteral("Thanx."));
}

TEST_F(DiskPromptTest, UnreadableIdentityIsComparedLikeAnyOther) {
  cd1->insertDisc(discA);
  cd1->setIdentity(std::nullopt);  // the drive cannot tell the identity: "NO-DISK"
  start();
  ASSERT_EQ(decks()[0].diskId, "NO-DISK");
  waitForDisk(diskPromptContext(), 0, "NO-DISK", QStringLiteral("Unknown"));
  EXPECT_EQ(cd1->doorOpens(), 0);
  loops().requestStop();
  wait(0, discA);
  EXPECT_GE(cd1->doorOpens(), 1);  // not the wanted one: out with it
}

TEST(InsertDiskTextTest, QuotesTheNameAndCutsAt255Characters) {
  EXPECT_EQ(insertDiskText(QStringLiteral("Best of")), QStringLiteral("Insert disk \"Best of\""));
  EXPECT_EQ(insertDiskText(QString()), QStringLiteral("Insert disk \"\""));
  const QString longName(255, u'x');
  const QString text = insertDiskText(longName);
  EXPECT_EQ(text.size(), 255);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Insert disk \"xxx")));
  EXPECT_TRUE(text.endsWith(u'x'));
  // 13 characters of lead-in leave room for 241 of the name and the closing quote.
  EXPECT_EQ(insertDiskText(QString(241, u'y')).size(), 255);
  EXPECT_TRUE(insertDiskText(QString(241, u'y')).endsWith(u'"'));
}

}  // namespace
}  // namespace korbix::test

namespace korbix::test {
namespace {

/// A changer that holds one disc and puts it into deck 0's drive when offered its identity.
class OneDiscChanger final : public DiscChanger {
 public:
  OneDiscChanger(ClockedCdDrive& drive, const FakeDisc& disc) : drive_(drive), disc_(disc) {}
  bool offer(int deck, const std::string& diskId) override {
    ++offers;
    if (deck != 0 || diskId != disc_.diskId()) return false;
    drive_.insertDisc(disc_);
    ++loads;
    return true;
  }
  bool holds(const std::string& diskId) const override { return diskId == disc_.diskId(); }
  int offers = 0;
  int loads = 0;

 private:
  ClockedCdDrive& drive_;
  const FakeDisc& disc_;
};

TEST_F(DiskPromptTest, ADiscChangerPutsTheWantedDiscInOnceTheDriveIsSeenEmpty) {
  cd1->insertDisc(discB);
  start();
  timer1.setEnabled(false);
  OneDiscChanger changer(*cd1, discA);
  discChanger = &changer;
  wait(0, discA);
  EXPECT_EQ(decks()[0].diskId, discA.diskId());
  EXPECT_EQ(panel(1), QStringLiteral("Thanx."));
  // The wrong disc went out first; the changer was asked only while the drive was seen empty.
  EXPECT_GE(cd1->doorOpens(), 1);
  EXPECT_EQ(changer.loads, 1);
  discChanger = nullptr;
}

}  // namespace
}  // namespace korbix::test
