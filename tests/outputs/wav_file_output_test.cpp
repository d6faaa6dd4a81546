/*
 * Renders fake discs through an AudioEngine into a WavFileOutput and reads the finished file back
 * as raw bytes. The tests cover the header and sample data, clipping of a sum beyond 16 bits, and
 * a path that cannot be opened. Each run follows the order start, render, close, and only then
 * read.
 */
#include "outputs/wav_file_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "test_discs.h"

namespace korbix {
namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is cast before its shift: as a promoted int, a value of 128 or more shifted by 24
  // would reach the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

// Gives each test its own folder, named after the process id and the test, so that parallel runs
// don't overwrite each other's files. The destructor removes it with everything inside.
class WavFileOutputTest : public ::testing::Test {
 protected:
  WavFileOutputTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("korbix-wav-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(dir_);
  }
  ~WavFileOutputTest() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

TEST_F(WavFileOutputTest, WritesExactlyTheRenderedSpanWithTheSizesPatched) {
  test::FakeDisc disc(test::TocBuilder::seconds({10}));
  const SampleFrames end(10 * int64_t{kSampleRate});
  AudioEngine engine(DiscReader::Mode::synchronous);
  engine.setSource(0, &disc);
  engine.play(0, SampleFrames(0), end, end);

  const auto path = (dir_ / "set.wav").string();
  WavFileOutput out(engine, path);
  ASSERT_TRUE(out.start()) << out.error();
  // renderUntil takes a time counted from the start, not a step length, so the loop ends at 1000
  // ms. The advance adds 500 ms to that: 1.5 s * 44100 = 66150 frames.
  for (int64_t ms : {1, 7, 333, 1000}) out.renderUntil(ms);  // steps of any size add up to the span
  out.advance(500);
  EXPECT_EQ(out.framesWritten(), 66150);
  ASSERT_TRUE(out.close()) << out.error();

  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const uint32_t dataBytes = 66150 * 4;
  ASSERT_EQ(bytes.size(), 44u + dataBytes);
  EXPECT_EQ(tag(bytes, 0), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes, so a 44-byte header counts as
  // 36.
  EXPECT_EQ(le32(bytes, 4), 36u + dataBytes);
  EXPECT_EQ(tag(bytes, 8), "WAVE");
  EXPECT_EQ(tag(bytes, 12), "fmt ");
  EXPECT_EQ(le32(bytes, 16), 16u);
  EXPECT_EQ(le16(bytes, 20), 1);  // PCM
  EXPECT_EQ(le16(bytes, 22), 2);
  EXPECT_EQ(le32(bytes, 24), 44100u);
  EXPECT_EQ(le32(bytes, 28), 44100u * 4);
  EXPECT_EQ(le16(bytes, 32), 4);
  EXPECT_EQ(le16(bytes, 34), 16);
  EXPECT_EQ(tag(bytes, 36), "data");
  EXPECT_EQ(le32(bytes, 40), dataBytes);

  // Bit-exact: every frame of the disc, in order, from the first.
  for (int64_t i = 0; i < 66150; ++i) {
    // A frame is 4 bytes, left sample first: frame 1 has its left sample at byte 48 and its right
    // at 50.
    const auto left = static_cast<int16_t>(le16(bytes, 44 + 4 * i));
    const auto right = static_cast<int16_t>(le16(bytes, 46 + 4 * i));
    ASSERT_EQ(test::decodeFrame(left, right), i) << "frame " << i;
  }
}

TEST_F(WavFileOutputTest, LoudSamplesAreClippedNotWrapped) {
  test::FakeDisc disc(test::TocBuilder::seconds({60}), test::constantSamples(32767, -32768));
  AudioEngine engine(DiscReader::Mode::synchronous);
  test::FakeDisc other(test::TocBuilder::seconds({60}), test::constantSamples(32767, -32768));
  engine.setSource(0, &disc);
  engine.setSource(1, &other);
  const SampleFrames aSecond(kSampleRate);
  engine.play(0, SampleFrames(0), aSecond, aSecond);
  // Unclipped, the sums would be 65534 and -65536, which wrap to -2 and 0 in 16 bits.
  engine.play(1, SampleFrames(0), aSecond, aSecond);  // the sum is twice full scale

  const auto path = (dir_ / "loud.wav").string();
  WavFileOutput out(engine, path);
  ASSERT_TRUE(out.start());
  out.advance(10);
  ASSERT_TRUE(out.close());
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // More than the 44-byte header and one 4-byte frame, so the reads below stay inside the buffer.
  ASSERT_GT(bytes.size(), 48u);
  EXPECT_EQ(static_cast<int16_t>(le16(bytes, 44)), 32767);
  EXPECT_EQ(static_cast<int16_t>(le16(bytes, 46)), -32768);
}

// The parent folder doesn't exist, so start fails, and the error must name the path. Advancing
// afterwards must leave the frame count at 0.
TEST_F(WavFileOutputTest, AFileThatCannotBeCreatedIsReported) {
  AudioEngine engine(DiscReader::Mode::synchronous);
  const auto path = (dir_ / "no-such-folder" / "set.wav").string();
  WavFileOutput out(engine, path);
  EXPECT_FALSE(out.start());
  EXPECT_NE(out.error().find(path), std::string::npos) << out.error();
  out.advance(100);  // nothing to write to, and no crash
  EXPECT_EQ(out.framesWritten(), 0);
}

}  // namespace
}  // namespace korbix
