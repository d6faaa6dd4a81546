#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cdtime/positions.h"

namespace korbix {

class AudioEngine;

/// One entry of a set as it really started: on which engine frame its first sample sounded.
struct PlayedEntry {
  SampleFrames engineFrame;
  std::string diskName;
  std::string trackName;
  int voice = -1;  // the voice that played it

  bool operator==(const PlayedEntry&) const = default;
};

/// What was played when, in the engine's own sample counts. Whoever starts an entry on a voice says
/// so (entryStarted); the frame on which that voice then sounds its first sample, which the engine
/// knows to the sample, becomes the entry's start as soon as poll() sees it, so that an armed start
/// and a start the render thread has not taken up yet are both placed where they were heard.
/// One thread (the user-interface thread, or the one that moves the simulated clock).
class PlayedLog {
 public:
  explicit PlayedLog(const AudioEngine& engine);

  /// An entry has been told to start on `voice`: `armed` when the engine has started it by an arm on
  /// the other voice (its first sample already heard), else by a play told just now.
  void entryStarted(int voice, std::string diskName, std::string trackName, bool armed);
  /// Places the entries whose voice has sounded since.
  void poll();

  /// The entries placed so far, in the order they started.
  const std::vector<PlayedEntry>& entries() const { return entries_; }
  /// The entry the listener hears now: of the placed entries whose voice still plays them, the one
  /// that started last. None when no voice plays an entry (nothing plays, or a deck played by hand).
  std::optional<PlayedEntry> sounding() const;

 private:
  struct Pending {
    bool waiting = false;
    PlayedEntry entry;
  };
  static constexpr int kVoices = 2;
  // A plain start the render thread took up between the play and the word of it lies no further
  // back than this; a start from longer ago is the deck played by hand, no entry's.
  static constexpr SampleFrames kJustNowFrames{4096};

  const AudioEngine& engine_;
  std::vector<PlayedEntry> entries_;
  Pending pending_[kVoices];
  SampleFrames placedStart_[kVoices];  // the voice's start the last placed entry took
};

}  // namespace korbix
