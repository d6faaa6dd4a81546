#pragma once

#include <cstdint>

namespace korbix {

class TmainForm;

/// Plays the set on the two drives in turn: each entry on the deck the previous one did not use,
/// its channel written from its envelope, the other drive sought to the next entry shortly before
/// the mix point and started the moment the playing drive reaches it. One long call on the
/// user-interface thread that lets events run on every pass. User-interface thread only.
class SetPlayer {
 public:
  explicit SetPlayer(TmainForm& form);

  /// Plays entries `fromIndex` to the last; the first starts at `fromFrame` of its track (0: at its
  /// start mark). Returns at once when a set is already playing (a call from a handler that runs
  /// inside the player's loop). The outcome shows in status panel 1.
  void playSet(int32_t fromIndex, int32_t fromFrame);

  /// The stop button: stops both drives and raises the stop flag, which ends a running set.
  void sb5Click();

  /// True while playSet runs.
  bool playing() const { return running_; }

 private:
  TmainForm& form_;
  // Guards against a nested start even where the time-of-day guard cannot (a start at 00:00:00).
  bool running_ = false;
};

}  // namespace korbix
