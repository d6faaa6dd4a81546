#include "shell/read_error_display.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "drives/virtual_drive.h"
#include "engine/audio_engine.h"
#include "form_fixture.h"
#include "outputs/offline_output.h"
#include "runtime/sim_clock.h"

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
