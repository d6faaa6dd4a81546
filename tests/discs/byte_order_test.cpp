// A raw file declared in one byte order that holds its samples in the other plays as noise: told
// apart from music, and from noise itself, which must stay as it is.
#include "discs/byte_order.h"

#include <gtest/gtest.h>

#include <functional>

#include "discs/audio_file.h"
#include "discs/disc_image.h"
#include "support/scratch_folder_test.h"
#include "test_discs.h"

namespace korbix {
namespace {

struct Stored {
  const char* name;
  std::function<int16_t(int64_t sample)> signal;  // the same on both channels
  bool storedSwapped;                             // its bytes in the other order than the reader's
  bool soundsSwapped;
};

void PrintTo(const Stored& stored, std::ostream* out) {
  *out << stored.name;
}

class ByteOrder : public test::ScratchFolderTest, public testing::WithParamInterface<Stored> {
 protected:
  ByteOrder() : ScratchFolderTest("korbix-byte-order-") {}
};

std::string littleEndianBytes(const std::function<int16_t(int64_t)>& signal, int64_t samples, bool swap) {
  std::string bytes;
  for (int64_t i = 0; i < 2 * samples; ++i) {
    const auto v = static_cast<uint16_t>(signal(i / 2));
    bytes.push_back(static_cast<char>(swap ? v >> 8 : v & 0xFF));
    bytes.push_back(static_cast<char>(swap ? v & 0xFF : v >> 8));
  }
  return bytes;
}

int16_t noise(int64_t i) {
  uint32_t x = static_cast<uint32_t>(i) * 2654435761u;
  x ^= x >> 15;
  return static_cast<int16_t>(x * 2246822519u >> 16);
}

TEST_P(ByteOrder, NoiseAsReadAndMusicTheOtherWayIsSwapped) {
  const Stored& stored = GetParam();
  writeText("audio.raw", littleEndianBytes(stored.signal, 60 * kSamplesPerSector, stored.storedSwapped));
  const auto reader = openRawAudio(path("audio.raw"), false, kBytesPerSector);
  EXPECT_EQ(soundsByteSwapped(*reader), stored.soundsSwapped);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ByteOrder,
    testing::Values(Stored{"Tone", [](int64_t i) { return test::sineAt(i, 440, 0.5); }, false, false},
                    Stored{"ToneSwapped", [](int64_t i) { return test::sineAt(i, 440, 0.5); }, true, true},
                    // Bright and loud: a high tone over a low one, near full scale.
                    Stored{"BrightToneSwapped",
                           [](int64_t i) {
                             return static_cast<int16_t>(test::sineAt(i, 80, 0.6) +
                                                         test::sineAt(i, 7000, 0.3));
                           },
                           true, true},
                    Stored{"Noise", noise, false, false}, Stored{"NoiseSwapped", noise, true, false},
                    // Quiet: only the low byte moves, which swapped is a loud but smooth signal.
                    Stored{"QuietTone", [](int64_t i) { return test::sineAt(i, 440, 0.002); }, false, false},
                    Stored{"Silence", [](int64_t) { return int16_t{0}; }, true, false}),
    [](const testing::TestParamInfo<Stored>& info) { return std::string(info.param.name); });

TEST_F(ByteOrder, ASheetThatDeclaresTheOtherOrderPlaysTheMusicAndSaysSo) {
  const auto tone = [](int64_t i) { return test::sineAt(i, 440, 0.5); };
  writeText("data.bin", littleEndianBytes(tone, 75 * kSamplesPerSector, true));
  writeText("disc.cue", "FILE \"data.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  const auto disc = openDiscImage(path("disc.cue"));
  std::vector<int16_t> out(kSamplesPerSector * 2);
  disc->readSectors(10, 1, out.data());
  EXPECT_EQ(out[0], tone(10 * kSamplesPerSector));
  EXPECT_EQ(out[2 * 100 + 1], tone(10 * kSamplesPerSector + 100));
  EXPECT_EQ(disc->notes(),
            (std::vector<std::string>{
                path("disc.cue") +
                ": line 1: \"data.bin\" holds its samples most significant byte first, not least "
                "significant byte first as declared (that plays as noise): it is played as it "
                "holds them"}));
}

}  // namespace
}  // namespace korbix
