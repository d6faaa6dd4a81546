#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cdtime/cd_time.h"
#include "cdtime/positions.h"

namespace korbix {

class AudioEngine;
class DiscSource;
class Ticker;
class tSetMix;
class tSongShape;

/// Where the pre-listen reads a disc: a source of its own, apart from the drives that play. Null,
/// with the reason in `whyNot`, when the disc cannot be read that way now.
using PreviewDiscOpener =
    std::function<std::unique_ptr<DiscSource>(const std::string& diskId, QString& whyNot)>;

/// Where the selected entry is heard: the entry (to tell it from others, never read) and the frame of
/// its track; (nullptr, 0) once it is heard no more.
using HeardPosition = std::function<void(const tSongShape* entry, int32_t frame)>;

/// A transition heard on the headphones alone: the selected entry and the one after it, each on a
/// voice of an engine of its own whose mix reaches only the cue bus (AudioEngine::setCuePreview),
/// so the master plays on untouched. The next entry starts on the very sample at which the
/// selected one reaches its mix point (the engine's arm), each at its envelope's levels (the
/// engine follows them); both stop by themselves once the next one has played kTailFrames.
/// User-interface thread only.
class TransitionPreview {
 public:
  /// How long the next entry is heard after the mix point.
  static constexpr int32_t kTailFrames = 10 * kFramesPerSecond;

  /// How often a pre-listen's position is told.
  static constexpr int kFollowMs = 100;

  /// `engine` is the preview engine (nothing else plays on it); it and `follow` outlive this. While
  /// the selected entry is heard, `follow` (when given) tells `onHeard` where, every kFollowMs.
  TransitionPreview(AudioEngine& engine, PreviewDiscOpener open, Ticker* follow = nullptr,
                    HeardPosition onHeard = {});
  ~TransitionPreview();
  TransitionPreview(const TransitionPreview&) = delete;
  TransitionPreview& operator=(const TransitionPreview&) = delete;

  /// Stops what plays, then plays entry `index` of `set` from `fromFrame` (frames from the start
  /// of its track; 0 or less: from its start) and the entry after it from its start on the
  /// sample where the set player would start it: the selected entry's handover (its mix point, or its
  /// stop when that comes first). Empty when it plays; otherwise why not, and
  /// nothing plays.
  QString start(const tSetMix& set, int index, CdFrames fromFrame);
  /// Stops both voices; a start not yet heard is taken back.
  void stop();
  /// True while either entry is heard or the next one waits for the mix point.
  bool playing() const;
  /// Where in the selected entry's track the pre-listen is (frames) while that entry is heard; none
  /// before a start, once it has played its part, and after stop().
  std::optional<int32_t> heardFrame() const;

 private:
  struct Part;
  static Part partOf(const tSongShape& entry, const DiscSource& disc, SampleFrames from, CdFrames to,
                     CdFrames handover);
  QString startParts(const Part& first, const Part* next);
  void beginFollowing(const tSongShape* entry, SampleFrames trackStart);
  void tellHeard();
  void endFollowing();

  AudioEngine& engine_;
  const PreviewDiscOpener open_;
  // The discs the voices read: kept until the voices have let go of them.
  std::array<std::unique_ptr<DiscSource>, 2> discs_;
  bool armed_ = false;
  Ticker* const follow_;
  HeardPosition onHeard_;
  const tSongShape* heard_ = nullptr;  // compared, never read: the entry may leave the set meanwhile
  SampleFrames heardTrackStart_;
};

}  // namespace korbix
