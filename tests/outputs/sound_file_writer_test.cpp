/*
 * Checks sound file writing from the outside: samples go in through SoundFileWriter,
 * GrowingWavFile or BackgroundEncoder, and the finished file is read back as raw bytes or through
 * libsndfile. The byte checks use fixed WAV offsets, with the samples starting at byte 44 of a
 * bare header. Files go into a folder that the fixture makes for the test and removes afterwards.
 * Several tests run the same input through in-call and own-thread encoding and expect the same
 * result from both. The last test puts a failing encoder behind BackgroundEncoder to follow a
 * fault from its thread back to the caller.
 */
#include "outputs/sound_file_writer.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "outputs/background_encoder.h"
#include "outputs/growing_wav_file.h"
#include "test_discs.h"

namespace korbix {
namespace {

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads four bytes, lowest first, without a bounds check, so callers assert the file size before
// using it. The top byte is cast before its shift because a byte promotes to a signed int, and
// 0x80 or more shifted by 24 would not fit in one. Bytes 44 AC 00 00 (hex) give 0xAC44, which is
// 44100.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// The process id and the test name in the folder name keep tests that run at the same time in
// separate processes out of each other's files. The name can be asked for here because googletest
// builds a new fixture while its test is current.
class SoundFileWriterTest : public ::testing::Test {
 protected:
  SoundFileWriterTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("korbix-sound-file-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(dir_);
  }
  // Runs after the test body has returned, also after a failed ASSERT, so writers local to the
  // body have already let go of their files.
  ~SoundFileWriterTest() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

// Starts at -20000 and climbs by 37, wrapping round the 16-bit range: value 2999 would be 90963
// and becomes 25427. As 37 is odd, no value repeats within 65536 samples, so a lost, doubled or
// moved sample shows up in a comparison.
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
  // The same 1000 values make 500 stereo frames or 1000 mono ones, so the data is 2000 bytes in
  // both cases while the header fields differ.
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
    // The RIFF size leaves out its own eight-byte chunk header: 44 - 8 + 2000 = 2036.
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
    // The inner scope ends without a close(), so the destructor has to write out the samples and
    // the final sizes before the file is read below.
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
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check. The next check then requires some reason after the prefix, whatever its wording
    // on this system.
    EXPECT_EQ(writer.error().rfind("Cannot create " + path + ": ", 0), 0u) << writer.error();
    EXPECT_GT(writer.error().size(), ("Cannot create " + path + ": ").size());
    EXPECT_FALSE(writer.isOpen());
    const int16_t frame[2] = {1, 2};
    // After a failed open the writer must still take calls: write and close report failure, and
    // the frame count stays at zero.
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
  // 500 stereo frames are 2000 bytes, under the 4000 limit. The 1000 frames written later bring
  // the data to 6000 bytes, which forces the change to RF64.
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
    // An ASSERT cannot be used in a lambda that returns a value. If the open fails, the zeroed
    // info gives zero frames, an empty buffer and a skipped read, so the test goes on to report
    // its mismatches.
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
  // The 12-byte RIFF header is followed by 36 reserved bytes, an 8-byte chunk header and 28 bytes
  // of body, which is what a ds64 chunk without a table needs. The format chunk therefore sits at
  // 48 and its format tag at 56, and the header can become RF64 without moving any samples.
  EXPECT_EQ(std::memcmp(bytes.data() + 48, "fmt ", 4), 0);
  EXPECT_EQ(le16(bytes, 56), 1) << "PCM, not the extensible format";

  // The pointer counts single values while the length counts frames, hence the factor of two for
  // stereo.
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

TEST_F(SoundFileWriterTest, FloatSamplesRoundToTheNearestValueTiesToEvenAndClipAtFullScale) {
  struct Case {
    float sample;  // in units of one 16-bit step
    int16_t written;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The halves tell ties-to-even from rounding away from zero: 0.5 gives 0 and 2.5 gives 2, not 1
  // and 3. 32767.5 would round to 32768, so it has to clip. NaN is pinned to the lowest value, so
  // each way of converting must agree on it.
  const Case cases[] = {
      {0.0f, 0},           {0.49f, 0},
      {0.5f, 0},           {1.5f, 2},
      {2.5f, 2},           {-0.5f, 0},
      {-1.5f, -2},         {-2.51f, -3},
      {12345.6f, 12346},   {32766.5f, 32766},
      {32767.4f, 32767},   {32767.5f, 32767},
      {40000.0f, 32767},   {inf, 32767},
      {-32767.5f, -32768}, {-32768.0f, -32768},
      {-32768.6f, -32768}, {-1e9f, -32768},
      {-inf, -32768},      {std::numeric_limits<float>::quiet_NaN(), -32768},
  };
  // Each value at every place of a run of eight, and in a short run of its own, for each way of
  // encoding.
  std::vector<float> samples;
  std::vector<int16_t> expected;
  for (size_t shift = 0; shift < 9; ++shift) {
    for (const Case& c : cases) {
      // Dividing by a power of two changes just the exponent here, so the ties are still exact
      // ties when the writer scales them back up.
      samples.push_back(c.sample / 32768.0f);
      expected.push_back(c.written);
    }
    // With this filler a round is 21 values, so rounds start at places 0, 5, 2, 7, 4, 1, 6, 3 and
    // 0 of a run of eight. The 20 cases alone would start at places 0 and 4 only.
    samples.resize(samples.size() + 1, 0.0f);  // moves the next round one place on
    expected.resize(expected.size() + 1, 0);
  }
  for (const auto encoding : {SoundFileWriter::Encoding::inCall, SoundFileWriter::Encoding::onItsOwnThread}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    const auto path = dir_ / "rounded.wav";
    SoundFileWriter writer;
    ASSERT_TRUE(writer.open(path.string(), {.channels = 1}, encoding)) << writer.error();
    ASSERT_TRUE(writer.write(samples.data(), static_cast<int64_t>(samples.size())));
    ASSERT_TRUE(writer.close()) << writer.error();
    const std::vector<uint8_t> bytes = fileBytes(path);
    ASSERT_EQ(bytes.size(), 44 + 2 * expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(static_cast<int16_t>(le16(bytes, 44 + 2 * i)), expected[i])
          << "sample " << i << ": " << samples[i] * 32768.0f;
    }
  }
}

TEST_F(SoundFileWriterTest, TheSameFramesMakeTheSameFileHoweverTheyCameAndWhereverTheyWereEncoded) {
  // Frames a millisecond at a time in the caller's thread, and in pieces larger than the thread's
  // block (so that blocks end inside pieces) on its own thread.
  const int64_t frames = 3 * BackgroundEncoder::kBlockFrames + 777;
  // Music enough for a lossy encoder to choose its blocks by: a tone with a beat on it.
  std::vector<int16_t> samples(static_cast<size_t>(2 * frames));
  for (int64_t f = 0; f < frames; ++f) {
    const bool beat = f % 11025 < 300;
    const auto v =
        static_cast<int16_t>(test::sineAt(f, 440.0, 0.3) + (beat ? test::sineAt(f, 60.0, 0.6) : 0));
    samples[static_cast<size_t>(2 * f)] = v;
    samples[static_cast<size_t>(2 * f + 1)] = static_cast<int16_t>(-v);
  }
  for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                           SF_FORMAT_RF64 | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS}) {
    SCOPED_TRACE(format);
    std::vector<std::vector<uint8_t>> files;
    for (const auto encoding :
         {SoundFileWriter::Encoding::inCall, SoundFileWriter::Encoding::onItsOwnThread}) {
      const auto path = dir_ / "pieces";
      SoundFileWriter writer;
      ASSERT_TRUE(writer.open(path.string(), {.sndfileFormat = format}, encoding)) << writer.error();
      // 44 frames are about a millisecond at 44100 Hz. Three of the larger pieces cover three
      // blocks and 39 frames, leaving 738 for the loop to finish with; std::min cuts the last
      // piece to what is left.
      const int64_t piece =
          encoding == SoundFileWriter::Encoding::inCall ? 44 : BackgroundEncoder::kBlockFrames + 13;
      for (int64_t done = 0; done < frames; done += piece)
        ASSERT_TRUE(writer.write(samples.data() + 2 * done, std::min(piece, frames - done)));
      EXPECT_EQ(writer.framesWritten(), frames);
      ASSERT_TRUE(writer.close()) << writer.error();
      // Both encodings write to the same path, so the bytes must be taken after close() and before
      // the next round overwrites them.
      files.push_back(fileBytes(path));
    }
    EXPECT_GT(files[0].size(), 1000u);
    // The comparison takes in headers as well as audio, so nothing that varies from one writer to
    // the next, such as an Ogg stream serial number, may reach the file. Comparing inside
    // EXPECT_TRUE keeps a failure message to the two sizes.
    EXPECT_TRUE(files[0] == files[1]) << files[0].size() << " bytes against " << files[1].size();
  }
}

TEST_F(SoundFileWriterTest, ACheckpointOfAFileEncodedOnItsOwnThreadHasWrittenAllItWasGiven) {
  const auto path = dir_ / "recording.wav";
  SoundFileWriter writer;
  ASSERT_TRUE(writer.open(path.string(), {.sndfileFormat = SF_FORMAT_RF64 | SF_FORMAT_PCM_16},
                          SoundFileWriter::Encoding::onItsOwnThread));
  const std::vector<int16_t> samples = ramp(2 * 1000);
  ASSERT_TRUE(writer.write(samples.data(), 1000));  // far less than a block: all of it held back
  ASSERT_TRUE(writer.checkpoint());
  // As a crash right now would leave it: every frame there, and a header that says so.
  SF_INFO info{};
  SNDFILE* in = sf_open(path.string().c_str(), SFM_READ, &info);
  ASSERT_NE(in, nullptr) << sf_strerror(nullptr);
  std::vector<int16_t> read(2 * 1000);
  EXPECT_EQ(info.frames, 1000);
  EXPECT_EQ(sf_readf_short(in, read.data(), 1000), 1000);
  sf_close(in);
  EXPECT_EQ(read, samples);
  EXPECT_TRUE(writer.close());
}

/// An encoder that takes `goodFrames` frames and then fails, as a full disk does.
class FailingEncoder final : public FileEncoder {
 public:
  FailingEncoder(int64_t goodFrames, bool& closed) : left_(goodFrames), closed_(closed) {}
  // Takes a write whole or refuses it. With one block allowed, the first block leaves 0 and
  // succeeds, and the second goes below zero and fails. The count stays negative, so later writes
  // fail too.
  bool write(const int16_t*, int64_t frames) override {
    left_ -= frames;
    if (left_ >= 0) return true;
    error_ = "No space left on device";
    return false;
  }
  bool checkpoint() override { return error_.empty(); }
  bool close() override {
    // Set even after an error, through a reference to the test's own variable, because
    // BackgroundEncoder owns this object and the test keeps no pointer to it.
    closed_ = true;
    return error_.empty();
  }
  const std::string& error() const override { return error_; }

 private:
  int64_t left_;
  bool& closed_;
  std::string error_;
};

TEST(BackgroundEncoderTest, AFaultOnTheThreadShowsInTheCallsAfterItAndTheFileIsStillClosed) {
  bool closed = false;
  BackgroundEncoder encoder(std::make_unique<FailingEncoder>(BackgroundEncoder::kBlockFrames, closed), 2);
  const std::vector<int16_t> block = ramp(static_cast<size_t>(2 * BackgroundEncoder::kBlockFrames));
  EXPECT_TRUE(encoder.write(block.data(), BackgroundEncoder::kBlockFrames));
  EXPECT_TRUE(encoder.error().empty());
  // The second block fails on the thread; a call after that has seen it, the checkpoint at the
  // latest, which waits for the thread.
  encoder.write(block.data(), BackgroundEncoder::kBlockFrames);
  EXPECT_FALSE(encoder.checkpoint());
  EXPECT_EQ(encoder.error(), "No space left on device");
  // Even a few frames, far from filling a block, are refused once the fault is known.
  EXPECT_FALSE(encoder.write(block.data(), 10));
  EXPECT_FALSE(encoder.close());
  // A plain bool that the encoder sets, so it is read after close() has returned.
  EXPECT_TRUE(closed);
  EXPECT_EQ(encoder.error(), "No space left on device");
}

}  // namespace
}  // namespace korbix
