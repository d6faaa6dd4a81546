#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "discs/disc_source.h"
#include "outputs/sound_file_writer.h"

namespace korbix::test {

/// A disc whose every sample tells where it came from: frame f of the disc (counted from LBA 0)
/// holds the number f + 1 split over its left (low 15 bits) and right (next 15 bits) samples. So a
/// rendered buffer at unity gain says exactly which disc frame was heard, and silence reads as none.
class RampDisc final : public DiscSource {
 public:
  /// Tracks of the given lengths in seconds, back to back from `firstLba`.
  explicit RampDisc(const std::vector<int>& trackSeconds, int32_t firstLba = 0);

  const DiscToc& toc() const override { return toc_; }
  int readSectors(int32_t lba, int count, int16_t* out) override;
  std::string describe() const override { return "ramp disc"; }

  /// How many reads have been made.
  int reads() const { return reads_.load(); }
  /// Runs before every read, on the reading thread (a test can hold the reader there).
  void setBeforeRead(std::function<void()> hook) { beforeRead_ = std::move(hook); }

 private:
  DiscToc toc_;
  std::atomic<int> reads_{0};
  std::function<void()> beforeRead_;
};

/// A disc of one long track holding the same left and right sample throughout.
class ConstantDisc final : public DiscSource {
 public:
  ConstantDisc(int16_t left, int16_t right, int seconds = 60);
  const DiscToc& toc() const override { return toc_; }
  int readSectors(int32_t lba, int count, int16_t* out) override;
  std::string describe() const override { return "constant disc"; }

 private:
  DiscToc toc_;
  int16_t left_;
  int16_t right_;
};

/// The two samples (left, right) that disc frame `frame` of a RampDisc carries: the inverse of
/// decodeFrame.
void encodeFrame(int64_t frame, int16_t* stereo);
/// Fills `out` with the code of every frame of `count` sectors from `lba`, as a RampDisc without
/// track bounds would.
void fillRamp(int32_t lba, int count, int16_t* out);

/// The disc frame that a rendered frame (at unity gain) carries, or -1 for silence.
int64_t decodeFrame(float left, float right);
/// The same for 16-bit samples read back from a WAV file.
int64_t decodeFrame(int16_t left, int16_t right);

/// Writes interleaved 16-bit samples as a sound file (by default a 16-bit stereo 44.1 kHz WAV
/// file); throws std::runtime_error naming the file when it cannot be written.
void writeSoundFile(const std::string& path, const std::vector<int16_t>& samples,
                    const SoundFileFormat& format = {});

/// The tags a file written by writeTaggedFlac carries; an empty one is left out.
struct SoundTags {
  std::string title;
  std::string artist;
  std::string album;
};

/// Writes interleaved 16-bit stereo samples as a 44.1 kHz FLAC file with the given tags (UTF-8), as
/// a ripper leaves a track; throws std::runtime_error naming the file when it cannot be written.
void writeTaggedFlac(const std::string& path, const std::vector<int16_t>& samples, const SoundTags& tags);

}  // namespace korbix::test
