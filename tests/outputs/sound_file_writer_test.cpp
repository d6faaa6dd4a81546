#include "outputs/sound_file_writer.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "outputs/growing_wav_file.h"

namespace korbix {
namespace {

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

class SoundFileWriterTest : public ::testing::Test {
 protected:
  SoundFileWriterTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("korbix-sound-file-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(dir_);
  }
  ~SoundFileWriterTest() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

std::vector<int16_t> ramp(size_t values) {
  std::vector<int16_t> samples(values);
  for (size_t i = 0; i < values; ++i) samples[i] = static_cast<int16_t>(i * 37 - 20000);
  return samples;
}

TEST_F(SoundFileWriterTest, A16BitWavFileIsTheBareHeaderAndTheSamples) {
  struct Case {
    int sampleRate;
    int channels;
  };
  for (const Case c : {Case{44100, 2}, Case{48000, 1}}) {
    SCOPED_TRACE(c.channels);
    const auto path = dir_ / "out.wav";
    const std::vector<int16_t> samples = ramp(1000);
    std::string error;
    ASSERT_TRUE(
        writeSoundFile(path.string(), samples, error, {.sampleRate = c.sampleRate, .channels = c.channels}))
        << error;
    const std::vector<uint8_t> bytes = fileBytes(path);
    const uint32_t dataBytes = 2000;
    ASSERT_EQ(bytes.size(), 44u + dataBytes);
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(le32(bytes, 4), 36u + dataBytes);
    EXPECT_EQ(le16(bytes, 20), 1);  // PCM
    EXPECT_EQ(le16(bytes, 22), c.channels);
    EXPECT_EQ(le32(bytes, 24), static_cast<uint32_t>(c.sampleRate));
    EXPECT_EQ(le16(bytes, 32), 2 * c.channels);
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
    EXPECT_EQ(le32(bytes, 40), dataBytes);
    for (size_t i = 0; i < samples.size(); ++i)
      ASSERT_EQ(static_cast<int16_t>(le16(bytes, 44 + 2 * i)), samples[i]) << "sample " << i;
  }
}

TEST_F(SoundFileWriterTest, AWriterLeftOpenFinishesTheFileWhenItGoes) {
  const auto path = dir_ / "left-open.wav";
  {
    SoundFileWriter writer;
    ASSERT_TRUE(writer.open(path.string())) << writer.error();
    const std::vector<float> frames = {0.5f, -0.5f, 1.0f, -1.0f};
    ASSERT_TRUE(writer.write(frames.data(), 2));
    EXPECT_EQ(writer.framesWritten(), 2);
  }
  const std::vector<uint8_t> bytes = fileBytes(path);
  ASSERT_EQ(bytes.size(), 44u + 8);
  EXPECT_EQ(le32(bytes, 40), 8u);
  // Float samples scale by 32768, and full scale clips to the largest 16-bit value.
  EXPECT_EQ(static_cast<int16_t>(le16(bytes, 44)), 16384);
  EXPECT_EQ(static_cast<int16_t>(le16(bytes, 46)), -16384);
  EXPECT_EQ(static_cast<int16_t>(le16(bytes, 48)), 32767);
  EXPECT_EQ(static_cast<int16_t>(le16(bytes, 50)), -32768);
}

TEST_F(SoundFileWriterTest, AFileThatCannotBeCreatedIsNamedWithTheReason) {
  for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_RF64 | SF_FORMAT_PCM_16,
                           SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS}) {
    SCOPED_TRACE(format);
    const auto path = (dir_ / "no-such-folder" / "out").string();
    SoundFileWriter writer;
    EXPECT_FALSE(writer.open(path, {.sndfileFormat = format}));
    EXPECT_EQ(writer.error().rfind("Cannot create " + path + ": ", 0), 0u) << writer.error();
    EXPECT_GT(writer.error().size(), ("Cannot create " + path + ": ").size());
    EXPECT_FALSE(writer.isOpen());
    const int16_t frame[2] = {1, 2};
    EXPECT_FALSE(writer.write(frame, 1));
    EXPECT_EQ(writer.framesWritten(), 0);
    EXPECT_FALSE(writer.close());
  }
}

TEST_F(SoundFileWriterTest, AWavOfUnknownLengthIsPlainPcmAndTurnsIntoRf64OnlyPastWhatRiffStates) {
  const auto path = dir_ / "growing.wav";
  // A RIFF header that states at most 4000 bytes stands in for the 4 GiB.
  GrowingWavFile file(4000);
  ASSERT_TRUE(file.open(path.string(), 44100, 2)) << file.error();
  const std::vector<int16_t> samples = ramp(2 * 1500);
  ASSERT_TRUE(file.write(samples.data(), 500));
  ASSERT_TRUE(file.checkpoint());
  struct Read {
    int format;
    int64_t frames;
    std::vector<int16_t> samples;
  };
  const auto readBack = [&] {
    SF_INFO info{};
    SNDFILE* in = sf_open(path.string().c_str(), SFM_READ, &info);
    EXPECT_NE(in, nullptr) << sf_strerror(nullptr);
    Read read{info.format, info.frames, std::vector<int16_t>(static_cast<size_t>(2 * info.frames))};
    if (in != nullptr) EXPECT_EQ(sf_readf_short(in, read.samples.data(), info.frames), info.frames);
    sf_close(in);
    return read;
  };
  // While open, as a crash would leave it: a plain WAV with a plain PCM format chunk.
  Read read = readBack();
  EXPECT_EQ(read.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(read.frames, 500);
  std::vector<uint8_t> bytes = fileBytes(path);
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(std::memcmp(bytes.data() + 48, "fmt ", 4), 0);
  EXPECT_EQ(le16(bytes, 56), 1) << "PCM, not the extensible format";

  ASSERT_TRUE(file.write(samples.data() + 2 * 500, 1000));
  ASSERT_TRUE(file.close());
  read = readBack();
  EXPECT_EQ(read.format, SF_FORMAT_RF64 | SF_FORMAT_PCM_16);
  ASSERT_EQ(read.frames, 1500);
  EXPECT_EQ(read.samples, samples);
  bytes = fileBytes(path);
  EXPECT_EQ(std::memcmp(bytes.data(), "RF64", 4), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 12, "ds64", 4), 0) << "in the room the JUNK chunk kept";
}

}  // namespace
}  // namespace korbix
