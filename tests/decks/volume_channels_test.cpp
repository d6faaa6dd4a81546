#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "deck_fixture.h"
#include "device/volume_channels.h"
#include "support/fake_aux_mixer.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Write = FakeAuxMixer::Write;

struct SearchCase {
  const char* name;
  std::vector<uint16_t> technologies;
  uint32_t cd1, cd2, master;
};

TEST(InitVolumes, FindsEachChannelsDeviceByTechnologyTheLastOneWinning) {
  const SearchCase cases[] = {
      {"1, 2, 8, 2", {1, 2, 8, 2}, 3, 0, 2},
      {"the software mixer's order", {2, 1, 8}, 0, 1, 2},
      {"no CD audio and no master device", {5, 2, 2}, 2, 0, 0},
      {"no devices", {}, 0, 0, 0},
  };
  for (const SearchCase& c : cases) {
    for (bool parameters : {false, true}) {  // the command line changes nothing here
      std::vector<FakeAuxMixer::Device> devices;
      for (uint16_t t : c.technologies) devices.push_back({t, 0x40004000});
      FakeAuxMixer mixer(devices);
      const std::array<AuxVolume, 3> found = initVolumes(mixer, parameters);
      EXPECT_EQ(found[0].auxDevice, c.cd1) << c.name;
      EXPECT_EQ(found[1].auxDevice, c.cd2) << c.name;
      EXPECT_EQ(found[2].auxDevice, c.master) << c.name;
    }
  }
}

class VolumeChannelsTest : public DeckFixture {
 protected:
  // Every channel starts at level 128.
  void start() {
    for (uint32_t d = 0; d < 3; ++d) mixer.device(d).word = 0x80008000;
    DeckFixture::start(1);
    mixer.clearWrites();
  }
  uint32_t word(int channel) const { return volumeChannels[channel].volume; }
};

TEST_F(VolumeChannelsTest, StartUpCopiesTheLeftVolumeToTheRightAndShowsItOnTheSlider) {
  mixer.device(0).word = 0x20008000;  // left 0x8000, right 0x2000
  mixer.device(1).word = 0xFFFF0000;  // left silent
  mixer.device(2).word = 0x0000FF00;  // left 255, right silent
  DeckFixture::start(1);

  // One balancing write per device at start-up; binding the sliders writes nothing.
  EXPECT_THAT(mixer.writes(), ElementsAre(Write{0, 0x80008000}, Write{1, 0}, Write{2, 0xFF00FF00}));
  EXPECT_EQ(word(0), 0x80008000u);
  EXPECT_EQ(ui.TrackBar0->value(), 127);  // level 128
  EXPECT_EQ(ui.TrackBar1->value(), 255);
  EXPECT_EQ(ui.TrackBar2->value(), 0);
  EXPECT_EQ(volumeChannels[1].trackBar, ui.TrackBar1);
}

TEST_F(VolumeChannelsTest, ALevelIsWrittenToBothSidesOnlyWhenItChanges) {
  start();
  volumes().setChannelLevel(1, 255);
  volumes().setChannelLevel(1, 0);
  EXPECT_THAT(mixer.writes(), ElementsAre(Write{1, 0xFF00FF00}, Write{1, 0}));
  EXPECT_EQ(ui.TrackBar1->value(), 255);

  // Asking for the level the channel has writes nothing, but puts the slider back where it belongs.
  mixer.clearWrites();
  ui.TrackBar1->blockSignals(true);
  ui.TrackBar1->setValue(40);
  ui.TrackBar1->blockSignals(false);
  volumes().setChannelLevel(1, 0);
  EXPECT_THAT(mixer.writes(), IsEmpty());
  EXPECT_EQ(ui.TrackBar1->value(), 255);
}

TEST_F(VolumeChannelsTest, MovingASliderSetsItsChannelOnce) {
  start();
  ui.TrackBar1->setValue(0);    // the top: loudest
  ui.TrackBar2->setValue(255);  // the bottom: silent
  ui.TrackBar0->setValue(55);
  EXPECT_THAT(mixer.writes(), ElementsAre(Write{1, 0xFF00FF00}, Write{2, 0}, Write{0, 0xC800C800}));
  EXPECT_EQ(word(0), 0xC800C800u);  // level 200
}

TEST_F(VolumeChannelsTest, ACoarseDeviceIsReadBackAndTheNextRequestWritesAgain) {
  mixer.device(2).keepMask = 0xF000;  // keeps the top four bits of each side
  start();
  volumes().setChannelLevel(2, 100);
  EXPECT_EQ(word(2), 0x60006000u);  // 100 reads back as 96
  EXPECT_EQ(ui.TrackBar2->value(), 255 - 96);
  volumes().setChannelLevel(2, 100);
  EXPECT_THAT(mixer.writes(), ElementsAre(Write{2, 0x64006400}, Write{2, 0x64006400}));

  // A slider that lands between the device's steps settles on the step below.
  mixer.clearWrites();
  ui.TrackBar2->setValue(255 - 120);
  EXPECT_THAT(mixer.writes(), ElementsAre(Write{2, 0x78007800}));
  EXPECT_EQ(ui.TrackBar2->value(), 255 - 112);
}

}  // namespace
}  // namespace korbix::test
