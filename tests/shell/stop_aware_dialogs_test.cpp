// The boxes before and after a signal: on the screen, then on standard error without a wait.

#include <gtest/gtest.h>

#include "scripted_dialogs.h"
#include "shell/stop_aware_dialogs.h"

namespace korbix::test {
namespace {

// Two recorders stand in for the two targets, so each check shows which one got a box and in what
// order.
TEST(StopAwareDialogsTest, BoxesGoToTheScreenUntilASignalAndToTheConsoleAfter) {
  ScriptedDialogs screen;
  ScriptedDialogs console;
  // The default No differs from the screen's scripted Yes, so the answer alone tells which target
  // was asked.
  console.setDefaultAnswer(DialogAnswer::No);
  screen.answer(DialogAnswer::Yes);
  bool stopped = false;
  StopAwareDialogs dialogs(screen, console, [&stopped] { return stopped; });

  EXPECT_EQ(dialogs.ask({QStringLiteral("Sure?"), QStringLiteral("Set Save"), DialogIcon::Question,
                         DialogButtons::YesNo}),
            DialogAnswer::Yes);
  // The predicate captured this flag by reference, so the same dialogs object sees the change on
  // its next call.
  stopped = true;
  dialogs.warn(QStringLiteral("Error writing CD-Lib file!"), QStringLiteral("Oops..."));
  EXPECT_EQ(dialogs.ask({QStringLiteral("Sure?"), QStringLiteral("Set Save"), DialogIcon::Question,
                         DialogButtons::YesNo}),
            DialogAnswer::No);

  // The screen holds only the first question; the warning and the repeated question reached the
  // console, in call order.
  EXPECT_EQ(screen.texts(), std::vector<QString>{QStringLiteral("Sure?")});
  EXPECT_EQ(console.texts(),
            (std::vector<QString>{QStringLiteral("Error writing CD-Lib file!"), QStringLiteral("Sure?")}));
}

}  // namespace
}  // namespace korbix::test
