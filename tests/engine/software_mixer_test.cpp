/*
 * Checks that the mixer passes device numbers 0 to 2 on to the engine's volume words and reads
 * them back unchanged, and that device 3 is refused.
 */
#include "engine/software_mixer.h"

#include <gtest/gtest.h>

#include "engine/audio_engine.h"

namespace korbix {
namespace {

TEST(SoftwareMixer, OffersTheEngineGainsAsTheThreeVolumeDevices) {
  AudioEngine engine(DiscReader::Mode::synchronous);
  SoftwareMixer mixer(engine);
  ASSERT_EQ(mixer.deviceCount(), 3u);
  EXPECT_EQ(mixer.technology(0), kTechnologyAuxIn);    // CD1
  EXPECT_EQ(mixer.technology(1), kTechnologyCdAudio);  // CD2
  EXPECT_EQ(mixer.technology(2), kTechnologyMaster);
  EXPECT_EQ(mixer.technology(3), 0);

  // Words with unlike halves, such as 0x1234 and 0x5678, would show a swap of the two or one
  // copied over the other.
  const uint32_t words[] = {0x80008000u, 0x12345678u, 0x0000FFFFu};
  for (uint32_t device = 0; device < 3; ++device) {
    ASSERT_TRUE(mixer.setVolume(device, words[device]));
    EXPECT_EQ(engine.volumeWord(static_cast<int>(device)), words[device]);
    uint32_t back = 0;
    ASSERT_TRUE(mixer.getVolume(device, back));
    EXPECT_EQ(back, words[device]);
  }

  // A refused read must leave the caller's variable alone, which the odd starting value shows.
  uint32_t untouched = 7;
  EXPECT_FALSE(mixer.getVolume(3, untouched));
  EXPECT_EQ(untouched, 7u);
  EXPECT_FALSE(mixer.setVolume(3, 0));
}

}  // namespace
}  // namespace korbix
