// What the image reader notes about a disc, shown in the window where the deck shows the disc.

#include "shell/disc_notes_display.h"

#include <QTemporaryDir>
#include <fstream>

#include "discs/disc_image.h"
#include "form_fixture.h"
#include "qt_printers.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

class DiscNotesDisplayTest : public FormFixture {};

TEST_F(DiscNotesDisplayTest, ADiscsNotesShowInTheDecksTrackListTipAndOnceInTheStatusBar) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  // Lengths in samples, as a hand-written .toc gives them: both tracks end inside a sector.
  writeSoundFile(folder + "/a.wav", std::vector<int16_t>(2 * (588 * 10 + 9), 100));
  writeSoundFile(folder + "/b.wav", std::vector<int16_t>(2 * (588 * 20 + 1), 100));
  std::ofstream(folder + "/mix.toc")
      << "CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0\nTRACK AUDIO\nFILE \"b.wav\" 0\n";
  const std::unique_ptr<DiscSource> noted = openDiscImage(folder + "/mix.toc");
  ASSERT_NE(noted, nullptr);
  ASSERT_EQ(noted->notes().size(), 1u);
  const QString note = QString::fromStdString(noted->notes()[0]);
  EXPECT_TRUE(note.contains(QStringLiteral("(579 and 587 samples)"))) << note.toStdString();
  writeSoundFile(folder + "/whole.wav", std::vector<int16_t>(2 * 588 * 10, 100));
  std::ofstream(folder + "/whole.toc") << "CD_DA\nTRACK AUDIO\nFILE \"whole.wav\" 0\n";
  const std::unique_ptr<DiscSource> plain = openDiscImage(folder + "/whole.toc");
  ASSERT_NE(plain, nullptr);
  ASSERT_TRUE(plain->notes().empty());

  addEmptyDrives();
  ASSERT_TRUE(startForm());
  std::array<const DiscSource*, 2> discs{nullptr, nullptr};
  DiscNotesDisplay display(*form, [&](int deck) { return discs[static_cast<size_t>(deck)]; });
  form->StatusBar->setPanelText(1, QStringLiteral("before"));
  display.check();
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("before")) << "no disc: nothing to say";

  discs[1] = noted.get();
  display.check();
  EXPECT_EQ(form->ListBox2->toolTip(), QStringLiteral("CD2's disc:\n") + note);
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("CD2: ") + note);
  EXPECT_TRUE(form->lbCD1->toolTip().isEmpty());

  // Said once: the status bar goes on to other texts while the tip stays.
  form->StatusBar->setPanelText(1, QStringLiteral("later"));
  display.check();
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("later"));
  EXPECT_EQ(form->ListBox2->toolTip(), QStringLiteral("CD2's disc:\n") + note);

  // While a set plays its texts own the panel: the note shows beside them.
  discs[1] = nullptr;
  display.check();
  EXPECT_TRUE(form->ListBox2->toolTip().isEmpty()) << "the disc is out: its notes go with it";
  discs[0] = noted.get();
  {
    const CountedScope loop = form->loops.enterLoop();
    display.check();
  }
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("later"));
  EXPECT_EQ(form->StatusBar->notice(), QStringLiteral("CD1: ") + note);
  EXPECT_EQ(form->lbCD1->toolTip(), QStringLiteral("CD1's disc:\n") + note);

  // A disc without notes says nothing.
  discs[0] = plain.get();
  form->StatusBar->setNotice({});
  display.check();
  EXPECT_TRUE(form->lbCD1->toolTip().isEmpty());
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("later"));
  EXPECT_TRUE(form->StatusBar->notice().isEmpty());
}

}  // namespace
}  // namespace korbix::test
