#pragma once

#include "runtime/counted_scope.h"

namespace korbix {

/// What the window's long loops (the set player, the disk prompt, the timing probe) and the deck
/// refresh share: the request that ends the loops, how many run, and the two flags by which the deck
/// refresh and the probe keep from running inside themselves. Handlers run nested inside every loop
/// (a loop lets events run on each pass), so each of them may find any of the others beneath it.
/// One per window; user-interface thread only.
class LoopState {
 public:
  // ---- ending the loops

  /// Asks every long loop that runs to end at its next pass: the stop button, a key typed into a
  /// marker box, closing the window, a rendering that has to give up.
  void requestStop() { stopRequested_ = true; }
  /// A run that begins afresh lowers a request made before it (the set player's start; the probe's,
  /// but only when no loop runs that has still to see the request).
  void clearStopRequest() { stopRequested_ = false; }
  bool stopRequested() const { return stopRequested_; }

  // ---- counting the loops

  /// The loop runs for as long as the scope lives.
  [[nodiscard]] CountedScope enterLoop() { return CountedScope(loops_); }
  /// True while any long loop is on the stack.
  bool loopRunning() const { return loops_ > 0; }

  // ---- the deck refresh

  /// True while a refresh of the decks runs: one that a box of its own lets events run inside must
  /// not start another.
  bool refreshing() const { return refreshing_; }
  void setRefreshing(bool on) { refreshing_ = on; }

  // ---- the timing probe

  /// True while the timing probe runs; lowered, it ends at its next pass.
  bool probing() const { return probing_; }
  void setProbing(bool on) { probing_ = on; }

 private:
  bool stopRequested_ = false;
  int loops_ = 0;
  bool refreshing_ = false;
  bool probing_ = false;
};

}  // namespace korbix
