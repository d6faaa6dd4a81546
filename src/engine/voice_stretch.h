#pragma once

#include <cstdint>
#include <memory>

namespace RubberBand {
class RubberBandStretcher;
}

namespace korbix {

/// The time-stretch of one voice with key lock: Rubber Band in real-time mode, fed in blocks of
/// kBlockFrames disc frames, each at one tempo, its output gathered in a buffer of its own. The
/// calls to the stretcher depend only on the audio and the tempos fed, never on how much a render
/// asks for at a time, so what comes out does not either.
///
/// Made on the control thread (it allocates); begin(), feed() and take() are the render thread's and
/// allocate nothing, lock nothing.
class VoiceStretch {
 public:
  /// Rubber Band's R3 ("finer", the better sound) or R2 ("faster", far cheaper).
  enum class Engine { finer, faster };
  static constexpr int kBlockFrames = 512;
  /// The tempos it is made ready for.
  static constexpr double kSlowestRatio = 0.25;
  static constexpr double kFastestRatio = 2.0;
  /// The most output one block can give: a block read at the slowest tempo, with room to spare.
  static constexpr int kReadyCapacity = 16 * kBlockFrames;

  explicit VoiceStretch(Engine engine);
  ~VoiceStretch();
  VoiceStretch(const VoiceStretch&) = delete;
  VoiceStretch& operator=(const VoiceStretch&) = delete;

  Engine engine() const { return engine_; }
  /// The frames before the position that begin() takes, so that its first output is already whole.
  int padFrames() const { return pad_; }

  /// Begins anew: `past` holds the padFrames() frames before the position (interleaved stereo, in
  /// 16-bit units, oldest first; silence where nothing was heard). Output is ready again once the
  /// stretcher's delay has been fed through; what comes out then starts at the position. `ratio`:
  /// the tempo of the first block fed.
  void begin(const float* past, double ratio);
  /// Feeds kBlockFrames frames (interleaved stereo, in 16-bit units) read at `ratio` (1.08: 8 %
  /// faster, in the same key).
  void feed(const float* block, double ratio);
  /// Frames of output ready.
  int64_t ready() const { return readyFrames_; }
  /// Takes up to `frames` frames of output into `out` (interleaved, 16-bit units); how many.
  int64_t take(float* out, int64_t frames);

 private:
  void warmUp();
  void feedPlanar(const float* interleaved, int64_t frames);
  void gather();

  const Engine engine_;
  std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
  int pad_ = 0;
  int64_t toDrop_ = 0;  // output of the stretcher's delay still to be dropped
  std::unique_ptr<float[]> left_;
  std::unique_ptr<float[]> right_;
  std::unique_ptr<float[]> ready_;  // a ring of kReadyCapacity interleaved frames
  int64_t readyStart_ = 0;
  int64_t readyFrames_ = 0;
};

}  // namespace korbix
