#pragma once

#include <cstdint>

#include "drives/software_drive.h"
#include "engine/aux_mixer.h"

namespace korbix::bench {

/// One transition the way the set player makes it: the outgoing deck plays; at kSeekAtMs the
/// incoming deck is sought to the start of its disc, at kStartAtMs started, and the two channels
/// are crossfaded over kCrossfadeMs by writing both volume words on every pass, as the envelopes
/// do. Both decks' positions are polled on every pass. A transition lasts kLengthMs; chained with
/// the roles swapped, transitions make a set of any length.
class CrossfadeScript {
 public:
  static constexpr int64_t kSeekAtMs = 1000;
  static constexpr int64_t kStartAtMs = 3000;
  static constexpr int64_t kCrossfadeMs = 4000;
  static constexpr int64_t kLengthMs = 10000;

  CrossfadeScript(SoftwareDrive& outgoing, uint32_t outgoingChannel, SoftwareDrive& incoming,
                  uint32_t incomingChannel, AuxMixer& mixer)
      : outgoing_(outgoing),
        incoming_(incoming),
        outgoingChannel_(outgoingChannel),
        incomingChannel_(incomingChannel),
        mixer_(mixer) {}

  /// Starts the outgoing deck if it does not play yet.
  void begin() {
    if (outgoing_.mode() != kModePlay) {
      mixer_.setVolume(outgoingChannel_, 0xFFFFFFFFu);
      outgoing_.play(1, 0);
    }
    mixer_.setVolume(incomingChannel_, 0);
  }

  /// One pass at `ms` since begin().
  void pass(int64_t ms) {
    outgoing_.position();
    incoming_.position();
    if (ms >= kSeekAtMs && !sought_) {
      sought_ = true;
      incoming_.seek(1);
    }
    if (ms >= kStartAtMs && !started_) {
      started_ = true;
      incoming_.play(1, 0);
    }
    if (started_) {
      const int64_t into = ms - kStartAtMs;
      const auto level = static_cast<uint32_t>(into >= kCrossfadeMs ? 255 : 255 * into / kCrossfadeMs);
      mixer_.setVolume(outgoingChannel_, (255 - level) << 8 | (255 - level) << 24);
      mixer_.setVolume(incomingChannel_, level << 8 | level << 24);
    }
  }

 private:
  SoftwareDrive& outgoing_;
  SoftwareDrive& incoming_;
  const uint32_t outgoingChannel_;
  const uint32_t incomingChannel_;
  AuxMixer& mixer_;
  bool sought_ = false;
  bool started_ = false;
};

}  // namespace korbix::bench
