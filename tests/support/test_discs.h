#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "discs/disc_source.h"
#include "outputs/sound_file_writer.h"
#include "toc_builder.h"

namespace korbix::test {

/// What a made-up disc holds at a stereo sample frame (588 to a sector, counted from LBA 0): its
/// left and right samples.
using FrameSamples = std::function<std::array<int16_t, 2>(int64_t frame)>;

/// Frames that tell where they came from: frame f holds the number f + 1 split over its left (low
/// 15 bits) and right (next 15 bits) samples, so a rendered buffer at unity gain says exactly which
/// disc frame was heard, and silence reads as none (see encodeFrame and decodeFrame).
FrameSamples rampSamples();
/// The same left and right sample throughout.
FrameSamples constantSamples(int16_t left, int16_t right);
/// The sample that `sample` gives for a frame, on both channels.
FrameSamples monoSamples(std::function<int16_t(int64_t frame)> sample);

/// A disc a test makes up: its table of contents and what its frames hold (the ramp unless told
/// otherwise); frames outside its tracks are silence. A stretch of it can be made unreadable, as a
/// scratch makes it: those sectors come as silence and do not count as read. It counts its reads
/// and can run a hook before each, on the reading thread (a test can hold the reader there).
///
/// A copy is the same disc: it reads the same frames, with the same unreadable stretch, the same
/// count and the same hook. So a test keeps its disc while each reader that wants one of its own
/// (a worker opening the disc, an engine's source) is handed a copy.
class FakeDisc final : public DiscSource {
 public:
  explicit FakeDisc(DiscToc toc, FrameSamples samples = rampSamples());

  const DiscToc& toc() const override { return state_->toc; }
  int readSectors(int32_t lba, int count, int16_t* out) override;
  std::string describe() const override { return "fake disc"; }
  /// The identity the decks and the set's entries know this disc by ("%.4X-%.4X").
  std::string diskId() const;
  /// The length of track `track` (from 1) in CD frames (sectors).
  int32_t trackFrames(int track) const {
    return toc().tracks.at(static_cast<size_t>(track - 1)).lengthSectors;
  }

  /// From now on `count` sectors from `firstLba` cannot be read.
  void setUnreadable(int32_t firstLba, int32_t count);
  /// How many reads have been made.
  int reads() const { return state_->reads.load(); }
  /// Runs before every read, on the reading thread; an empty function drops it.
  void setBeforeRead(std::function<void()> hook) { state_->beforeRead = std::move(hook); }

 private:
  struct State {
    DiscToc toc;
    FrameSamples samples;
    int32_t unreadableFrom = 0;
    int32_t unreadableCount = 0;
    std::atomic<int> reads{0};
    std::function<void()> beforeRead;
  };
  bool holdsAudio(int32_t lba) const;
  bool unreadable(int32_t lba) const;

  std::shared_ptr<State> state_;
};

/// The two samples (left, right) that disc frame `frame` of the ramp carries: the inverse of
/// decodeFrame.
void encodeFrame(int64_t frame, int16_t* stereo);
/// Fills `out` with the code of every frame of `count` sectors from `lba`, as the ramp without
/// track bounds would.
void fillRamp(int32_t lba, int count, int16_t* out);

/// The disc frame that a rendered frame of the ramp (at unity gain) carries, or -1 for silence.
int64_t decodeFrame(float left, float right);
/// The same for 16-bit samples read back from a WAV file.
int64_t decodeFrame(int16_t left, int16_t right);

/// A sine of `hz` with peak `amplitude` (of full scale 1) at stereo frame `frame`.
int16_t sineAt(int64_t frame, double hz, double amplitude);

/// Writes interleaved 16-bit samples as a sound file (by default a 16-bit stereo 44.1 kHz WAV
/// file); throws std::runtime_error naming the file when it cannot be written.
void writeSoundFile(const std::string& path, const std::vector<int16_t>& samples,
                    const SoundFileFormat& format = {});

/// The interleaved 16-bit samples of a sound file as libsndfile reads them (as many frames as its
/// header says, when it says); empty when it cannot be opened.
std::vector<int16_t> readSoundFile(const std::string& path);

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
