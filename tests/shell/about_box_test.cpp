/*
 * Opens the about box from the form's banner through the fixture's dialog hook, then checks a box
 * of its own for its keys and for the room its text has.
 */
#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "form_fixture.h"
#include "shell/about_box.h"

namespace korbix::test {
namespace {

class AboutBoxTest : public FormFixture {};

TEST_F(AboutBoxTest, BannerClickOpensTheAboutBoxModally) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  // Filled in by the hook and read after the click has returned, so the dialog must outlive its
  // modal run.
  QDialog* shown = nullptr;
  dialogs.setOnModal([&](QDialog& d) {
    shown = &d;
    return 1;
  });
  QTest::mouseClick(form->Panel4, Qt::LeftButton);
  EXPECT_EQ(dialogs.modalCount(), 1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->objectName(), QStringLiteral("fAbout"));
  EXPECT_EQ(shown->windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(shown->size(), QSize(210, 80));
}

TEST(AboutBoxKeys, OnlyEscapeClosesTheBox) {
  TfAbout box;
  box.show();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A}) {
    SCOPED_TRACE(key);
    QTest::keyClick(&box, key);
    EXPECT_TRUE(box.isVisible());
  }
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_FALSE(box.isVisible());
  // Escape in a plain QDialog rejects with 0; this box closes with 1, the same value the hook
  // above returns.
  EXPECT_EQ(box.result(), 1);
}

TEST(AboutBoxLayout, EachLineFitsItsLabelInsideTheBox) {
  TfAbout box;
  for (const QLabel* line : {box.Label1, box.Label2, box.Label4}) {
    SCOPED_TRACE(line->text().toStdString());
    EXPECT_FALSE(line->text().isEmpty());
    EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->width());
    // right() is the last column inside the label, hence the box's width less one.
    EXPECT_LE(line->geometry().right(), box.width() - 1);
  }
}

}  // namespace
}  // namespace korbix::test
