#include "shell/read_error_display.h"

#include "form_fixture.h"

namespace korbix::test {
namespace {

class ReadErrorDisplayTest : public FormFixture {};

TEST_F(ReadErrorDisplayTest, ANewCountShowsOnTheDeckAndInTheStatusBarWhileNoSetPlays) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  std::array<uint64_t, 2> errors{0, 0};
  ReadErrorDisplay display(*form, [&](int deck) { return errors[static_cast<size_t>(deck)]; });

  form->StatusBar->setPanelText(1, QStringLiteral("before"));
  display.check();
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("before"));  // nothing new: nothing shown

  errors[1] = 20;
  display.check();
  const QString text = QStringLiteral("CD2: 20 unreadable sectors played as silence");
  EXPECT_EQ(form->Panel3->toolTip(), text);
  EXPECT_EQ(form->StatusBar->panelText(1), text);
  EXPECT_TRUE(form->Panel1->toolTip().isEmpty());

  // While a set plays its texts own the panel; the strip still tells.
  errors[1] = 25;
  form->StatusBar->setPanelText(1, QStringLiteral("Transiting come..."));
  {
    const CountedScope loop = form->loops.enterLoop();
    display.check();
  }
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("Transiting come..."));
  EXPECT_EQ(form->Panel3->toolTip(), QStringLiteral("CD2: 25 unreadable sectors played as silence"));
}

}  // namespace
}  // namespace korbix::test
