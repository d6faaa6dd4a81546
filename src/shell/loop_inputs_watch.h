#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace korbix {

class AudioEngine;
class CdDevice;
class StatusPanels;

/// What the loops of the set player read on their passes during a rendering: the engine's voices
/// (position, play, arm, start) and channel volumes, the drives' media and the status texts. On a
/// clock of a millisecond a pass, a pass that changes any of it (a command, a disc put in, a text)
/// is followed a millisecond later by a pass that sees the change and acts on it. A leaping clock
/// must take that millisecond too: the watch notes everything after each step and, until the next
/// step, names the next millisecond as due while anything differs from what it noted.
/// User-interface thread only.
class LoopInputsWatch {
 public:
  /// Everything given must outlive the watch; a null drive is passed over.
  LoopInputsWatch(const AudioEngine& engine, std::array<CdDevice*, 2> drives, const StatusPanels& panels);

  /// After each step of the clock.
  void note() { noted_ = look(); }
  /// `nowMs` + 1 while anything differs from what note() saw; none while all stands as it was.
  std::optional<int64_t> dueMs(int64_t nowMs) const;

 private:
  struct Voice {  // frames as counts
    int64_t frame = 0;
    bool playing = false;
    bool armHolds = false;
    std::optional<int64_t> armedLateness;
    int64_t startedAt = 0;
    bool operator==(const Voice&) const = default;
  };
  struct Inputs {
    std::array<Voice, 2> voices;
    std::array<uint32_t, 3> volumeWords{};
    std::array<bool, 2> media{};
    std::array<QString, 2> texts;
    bool operator==(const Inputs&) const = default;
  };
  Inputs look() const;

  const AudioEngine& engine_;
  const std::array<CdDevice*, 2> drives_;
  const StatusPanels& panels_;
  Inputs noted_;
};

}  // namespace korbix
