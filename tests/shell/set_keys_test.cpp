// The set player from the window's keys: F9 plays the set from the selected line, F10 stops it, also
// while it plays.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "playback/set_player.h"
#include "set/set_mix.h"
#include "shell/main_form.h"
#include "window_player_fixture.h"

namespace korbix::test {
namespace {

class SetKeysTest : public WindowPlayerFixture {
 protected:
  void SetUp() override {
    cd1->insertDisc(discA);
    cd2->insertDisc(discB);
    start();
    QApplication::setActiveWindow(form.get());
    addEntry(discA, 1, 0, 18000, 15000, flat(discA, 1));
    addEntry(discB, 2, 750, 16500, 12000, flat(discB, 2));
  }
  void press(Qt::Key key) {
    ui.lbSet->setFocus();
    QTest::keyClick(ui.lbSet, key);
  }
};

TEST_F(SetKeysTest, F9PlaysTheSetFromTheSelectedLineToItsEnd) {
  ui.lbSet->setCurrentRow(1);
  press(Qt::Key_F9);
  // Only the second entry played, from its start mark to its end mark, on the drive of its disc.
  EXPECT_EQ(commandsFrom(0, 0), (std::vector<std::string>{"open"}));
  const std::vector<std::string> cd2Commands = commandsFrom(1, 0);
  ASSERT_FALSE(cd2Commands.empty());
  EXPECT_NE(std::find(cd2Commands.begin(), cd2Commands.end(), play(at(2, 750), at(2, 16500))),
            cd2Commands.end());
  EXPECT_EQ(panel(1), kDone);
  EXPECT_FALSE(player().playing());
}

TEST_F(SetKeysTest, F10WhileTheSetPlaysStopsItAndBothDrives) {
  ui.lbSet->setCurrentRow(0);
  int64_t startedAt = -1;
  bool pressed = false;
  recordPasses();
  onPass = [&](const PassRecord& r) {
    if (startedAt < 0) startedAt = r.ms;
    if (!pressed && r.ms - startedAt > 30'000) {
      pressed = true;
      press(Qt::Key_F10);
    }
  };
  const int64_t begin = clock.nowMs();
  press(Qt::Key_F9);
  EXPECT_TRUE(pressed);
  EXPECT_LT(clock.nowMs() - begin, 60'000);  // stopped long before entry 0's mix point at 200 s
  EXPECT_EQ(panel(1), kStopped);
  EXPECT_EQ(commandsFrom(0, 0).back(), "stop");
  EXPECT_FALSE(player().playing());
}

}  // namespace
}  // namespace korbix::test
