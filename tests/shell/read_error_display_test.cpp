#include "shell/read_error_display.h"

#include <QLabel>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "drives/virtual_drive.h"
#include "engine/audio_engine.h"
#include "form_fixture.h"
#include "outputs/offline_output.h"
#include "qt_printers.h"
#include "runtime/sim_clock.h"

namespace korbix::test {
namespace {

class ReadErrorDisplayTest : public FormFixture {};

/// What deck `panel`'s strip itself shows of the read errors: its text, or nothing while hidden.
QString stripText(QWidget* panel) {
  const auto* label = panel->findChild<QLabel*>(QStringLiteral("readErrors"));
  return label != nullptr && label->isVisibleTo(panel) ? label->text() : QString();
}

TEST_F(ReadErrorDisplayTest, ANewCountShowsOnTheDeckStripAndInTheStatusBarWhetherASetPlaysOrNot) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  std::array<uint64_t, 2> errors{0, 0};
  ReadErrorDisplay display(*form, [&](int deck) { return errors[static_cast<size_t>(deck)]; });

  form->StatusBar->setPanelText(1, QStringLiteral("before"));
  display.check();
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("before"));  // nothing new: nothing shown
  EXPECT_TRUE(stripText(form->Panel1).isEmpty());
  EXPECT_TRUE(stripText(form->Panel3).isEmpty());

  errors[1] = 20;
  display.check();
  const QString text = QStringLiteral("CD2: 20 unreadable sectors played as silence");
  EXPECT_EQ(stripText(form->Panel3), QStringLiteral("20 sectors unreadable"));
  EXPECT_EQ(form->Panel3->toolTip(), text);
  EXPECT_EQ(form->StatusBar->panelText(1), text);
  EXPECT_TRUE(stripText(form->Panel1).isEmpty());
  EXPECT_TRUE(form->Panel1->toolTip().isEmpty());

  // While a set plays its texts own the panel: the count shows beside them, and on the strip.
  errors[1] = 25;
  form->StatusBar->setPanelText(1, QStringLiteral("Transiting come..."));
  {
    const CountedScope loop = form->loops.enterLoop();
    display.check();
  }
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("Transiting come..."));
  EXPECT_EQ(form->StatusBar->notice(), QStringLiteral("CD2: 25 unreadable sectors played as silence"));
  EXPECT_EQ(stripText(form->Panel3), QStringLiteral("25 sectors unreadable"));

  // The next count outside a set goes to the panel, which then says it alone.
  errors[0] = 3;
  display.check();
  EXPECT_EQ(form->StatusBar->panelText(1), QStringLiteral("CD1: 3 unreadable sectors played as silence"));
  EXPECT_TRUE(form->StatusBar->notice().isEmpty());
  EXPECT_EQ(stripText(form->Panel1), QStringLiteral("3 sectors unreadable"));
}

// The count a drive reports is what the deck's strip and the exit report show.
TEST(VirtualDriveReadErrors, AnImageCutShortWhilePlayingCountsItsLostSectors) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string bin = dir.filePath(QStringLiteral("disc.bin")).toStdString();
  const std::string cue = dir.filePath(QStringLiteral("disc.cue")).toStdString();
  constexpr int kSectors = 750;  // 10 s
  {
    std::ofstream out(bin, std::ios::binary);
    const std::string sector(kBytesPerSector, '\x11');
    for (int i = 0; i < kSectors; ++i) out << sector;
    std::ofstream(cue) << "FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  }
  SimClock clock;
  AudioEngine engine{DiscReader::Mode::synchronous};
  OfflineOutput output{engine, [](const float*, int) {}};
  const int listener = clock.addStepListener([&](int64_t now) { output.renderUntil(now); });
  VirtualDrive drive{engine, 0, "virtual drive 1", clock};
  ASSERT_TRUE(drive.open());
  std::string error;
  ASSERT_TRUE(drive.loadImage(cue, error)) << error;
  ASSERT_TRUE(drive.play(1, 0));
  clock.advance(1000);
  EXPECT_EQ(drive.readErrors(), 0u);
  EXPECT_EQ(driveReadErrors(&drive), 0u);

  // The file loses its last 8 seconds (a stick pulled, a copy still being written).
  std::filesystem::resize_file(bin, 150 * kBytesPerSector);
  clock.advance(9000);
  EXPECT_GT(drive.readErrors(), 0u);
  EXPECT_LE(drive.readErrors(), static_cast<uint64_t>(kSectors - 150));
  EXPECT_EQ(driveReadErrors(&drive), drive.readErrors()) << "what the deck's strip and the exit report show";
  clock.removeStepListener(listener);
}

}  // namespace
}  // namespace korbix::test
