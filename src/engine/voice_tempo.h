#pragma once

#include <cstdint>
#include <memory>

#include "engine/sinc_kernel.h"
#include "engine/tempo_plan.h"
#include "engine/voice_stretch.h"

namespace korbix {

class VoiceFeed;

/// How fast one voice reads its disc, and the reading itself when that is not frame for frame: the
/// ratio (set by a fader, or following a TempoPlan), the fraction of a frame the voice stands past
/// its disc frame, and the frames just before it (the interpolation's taps behind the position).
///
/// The voice's position stays its feed's disc frame: the frames before it have been heard, the
/// fraction is this object's. At ratio 1 with no fraction, and nothing due to change that, the voice
/// plays its feed frame for frame (identityUntil()), bit for bit as a voice without a tempo.
/// Otherwise render() interpolates (SincKernel), sample by sample, or with key lock stretches
/// (VoiceStretch, block by block of the disc), so that what it gives never depends on how the render
/// pass is cut into calls.
///
/// Thread-safety: the render thread's (or the control thread's while no output renders); nothing in
/// it blocks or allocates but the constructor.
class VoiceTempo {
 public:
  static constexpr double kSlowest = VoiceStretch::kSlowestRatio;
  static constexpr double kFastest = VoiceStretch::kFastestRatio;
  static_assert(kFastest <= SincKernel::kTopRatio);
  /// How fast a fader's ratio follows the fader: a ratio of 1.0 a second (+8 % in 80 ms).
  static constexpr double kFaderSlewPerSecond = 1.0;

  /// `maxFrames`: the most frames one render() is asked for.
  explicit VoiceTempo(int maxFrames);
  ~VoiceTempo();

  /// A fresh start: nothing has been heard before it (the taps behind it are silence), no fraction.
  void restart();
  /// From now on the ratio follows `plan`, at the voice's disc position.
  void follow(const TempoPlan& plan);
  /// From now on the ratio goes to `ratio` (clamped to kSlowest..kFastest), at the fader's pace, or
  /// `atOnce` (a voice that does not sound yet).
  void setFader(double ratio, bool atOnce);
  /// The ratio the voice reads at now.
  double ratio() const { return ratio_; }
  bool followsPlan() const { return planned_; }
  /// Keeps the key with `stretch` (made on the control thread, kept alive by the caller) from now on,
  /// or not (`on` false, or no stretch).
  void setKeyLock(bool on, VoiceStretch* stretch);

  /// Standing at disc frame `position`: up to which frame the voice plays its feed frame for frame;
  /// `position` itself when it does not.
  int64_t identityUntil(int64_t position) const;
  /// The disc frames from the position on that `frames` frames of output may need, taps included.
  int64_t inputFor(int frames, int64_t position) const;
  /// How many frames of output take the voice at most `discFrames` further from `position`: at
  /// least 1.
  int64_t framesWithin(int64_t discFrames, int64_t position) const;

  /// Frames the voice has played frame for frame (from its feed, in `samples`), as taps behind it.
  void heard(const int16_t* samples, int64_t frames);
  /// Right after a stretch has given way to frame for frame: `out` (`frames` frames just read, in
  /// 16-bit units) fades in over what the stretch would have given, so the switch is not heard as a
  /// click. `feed` stands after them.
  void fadeOutStretch(VoiceFeed& feed, float* out, int64_t frames, int64_t toFrame);
  /// Over how many frames a stretch fades in from frame for frame, and out to it.
  static constexpr int kStretchFadeFrames = 512;

  struct Rendered {
    int frames = 0;        // given
    bool starved = false;  // stopped short for audio the feed does not hold yet
  };
  /// Interpolates, or with key lock stretches, up to `frames` frames into `out` (interleaved
  /// stereo, in 16-bit units), reading `feed` from its disc frame on, while the position is before
  /// `limit` and the ratio is not back to frame for frame; past `toFrame` the disc is silence and the
  /// position stops there. `trace[k]` gets the disc frame after the first k + 1 frames.
  Rendered render(VoiceFeed& feed, float* out, int frames, int64_t limit, int64_t toFrame, int64_t* trace);

 private:
  double highestRatioAhead(int64_t position) const;
  // The ratio is 1 and stays so: a fraction left over is dropped (the voice steps onto the frame).
  bool settledAtOne(double position) const;
  double nextRatio(double position);
  // The ratio for the next `frames` disc frames fed to the stretch from `position`.
  double nextFedRatio(int64_t position, int frames);
  Rendered resample(VoiceFeed& feed, float* out, int frames, int64_t limit, int64_t toFrame, int64_t* trace);
  Rendered stretch(VoiceFeed& feed, float* out, int frames, int64_t limit, int64_t toFrame, int64_t* trace);
  /// After an output frame: moves the position (`start` + `step`) on by the whole frames the
  /// fraction holds, never past the play's end, and notes in `trace` where the voice stands.
  void stepOn(int64_t start, int64_t toFrame, int64_t& step, int64_t* trace, Rendered& rendered);
  // The stretch begins at the feed's position, from the frames heard before it.
  void beginStretch(int64_t position);
  // Feeds the stretch its next block; false while the feed does not hold it yet.
  bool feedStretch(VoiceFeed& feed, int64_t toFrame);
  // The ratio the block of the stretch that holds `position` was fed at.
  double stretchedRatioAt(double position);
  // Disc frame `frame` (16-bit units) from the feed, which stands at `feedAt`, or from the frames
  // heard before it.
  void plainFrame(const VoiceFeed& feed, int64_t feedAt, int64_t frame, float* out) const;
  // Steps the feed over `frames` frames, kept as the frames heard.
  void consume(VoiceFeed& feed, int64_t frames);
  // Keeps interleaved frames (16-bit units, as floats) as the newest heard.
  void remember(const float* frames, int64_t count);

  const int maxFrames_;
  const int windowFrames_;
  SincKernel kernel_;
  bool planned_ = false;
  TempoPlan plan_;
  double target_ = 1.0;
  double ratio_ = 1.0;
  double fraction_ = 0.0;
  std::unique_ptr<float[]> behind_;  // the kHalf - 1 frames before the position, oldest first
  std::unique_ptr<float[]> window_;  // render(): behind_, then the feed's frames
  std::unique_ptr<int16_t[]> peeked_;
  std::unique_ptr<float[]> weights_;
  // The frames heard before the position, a ring of kPastFrames (a stretch begins from them).
  std::unique_ptr<float[]> past_;
  std::unique_ptr<float[]> block_;  // a block on its way to the stretch, or its pad
  int64_t pastEnd_ = 0;  // where the next heard frame goes, counted on
  bool keyLock_ = false;
  VoiceStretch* stretch_ = nullptr;
  bool stretching_ = false;  // the stretch runs from the position on
  int fadingIn_ = 0;         // frames left of a stretch's fade in from frame for frame
  int64_t fadeFrom_ = 0;     // where the stretch began
  int fadingOut_ = 0;        // and of its fade out to it
  int64_t fedTo_ = 0;        // the disc frame after the last fed to the stretch
  double fedRatio_ = 1.0;    // the fader's ratio as fed to the stretch
  double firstRatio_ = 0.0;  // the ratio of the first block of a stretch just begun, until fed
  struct FedBlock {
    int64_t from = 0;
    double ratio = 1.0;
  };
  std::unique_ptr<FedBlock[]> fedBlocks_;  // a ring, oldest first, of the blocks not yet all heard
  int64_t fedFirst_ = 0;
  int64_t fedCount_ = 0;
};

}  // namespace korbix
