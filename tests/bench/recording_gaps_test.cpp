#include "recording_gaps.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

namespace korbix::bench {
namespace {

constexpr int kRate = 44100;

// A stereo 16-bit WAV of a 441 Hz tone, `seconds` long, with the frames in each [first, first +
// frames) of `holes` set to zero, and `lead` / `tail` frames of silence around it.
std::string writeTone(const std::string& name, double seconds, const std::vector<RecordingGap>& holes,
                      int64_t lead = 0, int64_t tail = 0) {
  const std::string path = ::testing::TempDir() + name + std::to_string(getpid()) + ".wav";
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  const auto toneFrames = static_cast<int64_t>(seconds * kRate);
  std::vector<int16_t> samples(static_cast<size_t>(2 * (lead + toneFrames + tail)), 0);
  for (int64_t i = 0; i < toneFrames; ++i) {
    bool inHole = false;
    for (const auto& hole : holes) inHole = inHole || (i >= hole.firstFrame && i < hole.firstFrame + hole.frames);
    const auto v = inHole ? int16_t{0} : static_cast<int16_t>(8000 * std::sin(2 * M_PI * 441.0 * i / kRate));
    samples[static_cast<size_t>(2 * (lead + i))] = v;
    samples[static_cast<size_t>(2 * (lead + i) + 1)] = v;
  }
  sf_writef_short(file, samples.data(), lead + toneFrames + tail);
  sf_close(file);
  return path;
}

TEST(RecordingGaps, FindsEverySilenceOfABufferOrMoreAndNothingElse) {
  struct Case {
    const char* name;
    std::vector<RecordingGap> holes;
    int64_t lead;
    int64_t tail;
    std::vector<RecordingGap> expected;  // in the file's frames
  };
  const std::vector<Case> cases = {
      // The tone's own zero crossings are single samples: never a gap.
      {"clean", {}, 0, 0, {}},
      // The stream starting late and stopping early is silence outside the sound.
      {"start and stop", {}, 30000, 20000, {}},
      // One buffer the sound server missed.
      {"one buffer", {{100000, 255}}, 0, 0, {{100000, 255}}},
      {"two gaps after a late start", {{4410, 16}, {50000, 1024}}, 7000, 0, {{11410, 16}, {57000, 1024}}},
      // Shorter than the shortest gap looked for: a tone's zero crossing could be that.
      {"too short", {{20000, 8}}, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTone("gaps", 3.0, c.holes, c.lead, c.tail);
    const RecordingGaps found = findRecordingGaps(path);
    ASSERT_TRUE(found.readable);
    ASSERT_EQ(found.gaps.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      // A hole may begin or end beside a sample of the tone that is itself near zero.
      EXPECT_NEAR(found.gaps[i].firstFrame, c.expected[i].firstFrame, 1);
      EXPECT_NEAR(found.gaps[i].frames, c.expected[i].frames, 2);
    }
    EXPECT_NEAR(found.soundingFrames, 3 * kRate, 2);
    unlink(path.c_str());
  }
}

TEST(RecordingGaps, AnUnreadableRecordingIsSaidSo) {
  const RecordingGaps found = findRecordingGaps(::testing::TempDir() + "no-such-recording.wav");
  EXPECT_FALSE(found.readable);
  EXPECT_FALSE(found.whyNot.empty());
}

}  // namespace
}  // namespace korbix::bench
