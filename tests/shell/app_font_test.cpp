// The tests run in the program's font: those that build the window's parts without the window
// measure their text with it.

#include "shell/app_font.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "support/test_font.h"

namespace korbix::test {
namespace {

TEST(AppFontTest, TheTestsFontIsTheOneTheProgramSetsAtStart) {
  EXPECT_EQ(programFont(), appFont());
  EXPECT_EQ(QApplication::font(), appFont());
}

}  // namespace
}  // namespace korbix::test
