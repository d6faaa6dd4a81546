// The window's watch keeps the waveform analysis off a drive while the set plays or its deck plays.

#include <gtest/gtest.h>
#include <QCoreApplication>

#include "shell/main_form.h"
#include "shell/waveform_sources.h"
#include "support/test_discs.h"
#include "waveform/waveform_library.h"
#include "window_player_fixture.h"

namespace korbix::test {
namespace {

/// Two scripted discs, one read through each deck's drive.
class WaveformWatchTest : public WindowPlayerFixture {
 protected:
  void SetUp() override {
    for (int d = 0; d < 2; ++d) {
      discs[d] = std::make_shared<FakeDisc>(TocBuilder::sectors({(20 + d) * kSecond}),
                                            monoSamples([](int64_t f) { return sineAt(f, 440, 0.5); }));
      ids[d] = discs[d]->diskId();
    }
    library =
        std::make_unique<WaveformLibrary>("", [this](const std::string& id) -> std::optional<DiscOrigin> {
          for (int d = 0; d < 2; ++d) {
            if (id != ids[d]) continue;
            auto disc = discs[d];
            return DiscOrigin{
                [disc] { return std::unique_ptr<DiscSource>(std::make_unique<FakeDisc>(*disc)); }, d};
          }
          return std::nullopt;
        });
  }
  void TearDown() override {
    watch.reset();
    library.reset();
  }
  void settle() {
    library->waitIdle();
    QCoreApplication::processEvents();
  }

  std::shared_ptr<FakeDisc> discs[2];
  std::string ids[2];
  std::unique_ptr<WaveformLibrary> library;
  std::unique_ptr<WaveformDriveWatch> watch;
};

TEST_F(WaveformWatchTest, NeitherDriveIsReadWhileTheSetPlays) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  addEntry(discA, 1, 0, 4 * kMinute, 80 * kSecond, flat(discA, 1));
  addEntry(discB, 1, 0, 4 * kMinute, 100 * kSecond, flat(discB, 1));
  watch = std::make_unique<WaveformDriveWatch>(*form, *library);
  int readsWhilePlaying[2] = {-1, -1};
  // Asked for while the set plays, before its mix point: nothing may be read from either drive.
  clock.at(5000, [&] {
    watch->check();
    library->want(ids[0]);
    library->want(ids[1]);
    library->waitIdle();
    for (int d = 0; d < 2; ++d) readsWhilePlaying[d] = discs[d]->reads();
  });
  clock.at(90000, [&] {
    library->waitIdle();
    for (int d = 0; d < 2; ++d) readsWhilePlaying[d] += discs[d]->reads();
  });
  clock.at(95000, [this] { ui.sb5->click(); });
  doubleClickLine(0);
  EXPECT_EQ(readsWhilePlaying[0], 0);
  EXPECT_EQ(readsWhilePlaying[1], 0);
  // The set has stopped and so have the drives: the discs are read now.
  watch->check();
  settle();
  for (int d = 0; d < 2; ++d) {
    SCOPED_TRACE(d);
    ASSERT_TRUE(library->find(ids[d], 1));
    EXPECT_EQ(discs[d]->reads(), 20 + d);
  }
}

TEST_F(WaveformWatchTest, ADeckPlayingByHandHoldsItsOwnDriveOnly) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  ASSERT_TRUE(drive(0).play(0, 0));
  watch = std::make_unique<WaveformDriveWatch>(*form, *library);
  library->want(ids[0]);
  library->want(ids[1]);
  settle();
  EXPECT_EQ(discs[0]->reads(), 0);
  EXPECT_FALSE(library->find(ids[0], 1));
  EXPECT_TRUE(library->find(ids[1], 1));
  ASSERT_TRUE(drive(0).stop());
  watch->check();
  settle();
  EXPECT_TRUE(library->find(ids[0], 1));
}

}  // namespace
}  // namespace korbix::test
