#pragma once

#include <sndfile.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace korbix::bench {

/// A stretch of silence inside a recording of sound that never falls silent by design.
struct RecordingGap {
  int64_t firstFrame;  // in the recording
  int64_t frames;
};

/// What a recording of the sound card's output shows.
struct RecordingGaps {
  bool readable = false;
  std::string whyNot;
  int sampleRate = 0;
  int64_t soundingFrames = 0;  // from its first sounding frame to its last
  std::vector<RecordingGap> gaps;
};

/// The gaps in a recording of a signal that has no silence of its own (the soak's tones: a sine
/// crosses zero in one sample, never in `shortestGap`). A frame is silent when every channel is
/// within `silentBelow` of zero (16-bit scale); a run of at least `shortestGap` such frames
/// between the first and the last sounding frame is a gap the listener heard. Runs before the
/// first sound and after the last are the stream starting and stopping, not dropouts.
inline RecordingGaps findRecordingGaps(const std::string& path, int64_t shortestGap = 16,
                                       int silentBelow = 3) {
  RecordingGaps result;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    result.whyNot = sf_strerror(nullptr);
    return result;
  }
  result.readable = true;
  result.sampleRate = info.samplerate;
  const int channels = info.channels;
  std::vector<int16_t> block(static_cast<size_t>(4096) * static_cast<size_t>(channels));
  int64_t frame = 0;
  int64_t firstSound = -1;
  int64_t lastSound = -1;
  int64_t silentRunStart = -1;
  sf_count_t got = 0;
  while ((got = sf_readf_short(file, block.data(), 4096)) > 0) {
    for (sf_count_t i = 0; i < got; ++i, ++frame) {
      bool silent = true;
      for (int c = 0; c < channels; ++c)
        silent = silent && std::abs(block[static_cast<size_t>(i * channels + c)]) < silentBelow;
      if (silent) {
        if (silentRunStart < 0) silentRunStart = frame;
        continue;
      }
      if (silentRunStart >= 0 && firstSound >= 0 && frame - silentRunStart >= shortestGap)
        result.gaps.push_back({silentRunStart, frame - silentRunStart});
      silentRunStart = -1;
      if (firstSound < 0) firstSound = frame;
      lastSound = frame;
    }
  }
  sf_close(file);
  if (firstSound >= 0) result.soundingFrames = lastSound - firstSound + 1;
  return result;
}

}  // namespace korbix::bench
