#pragma once

namespace korbix {

/// Counts a long loop (the set player, the disk change prompt, the timing probe) as running for as
/// long as the guard lives, so that code which runs nested inside such a loop, from a handler, can
/// tell that one is on the stack below it.
class LoopGuard {
 public:
  explicit LoopGuard(int& loopDepth) : depth_(loopDepth) { ++depth_; }
  ~LoopGuard() { --depth_; }
  LoopGuard(const LoopGuard&) = delete;
  LoopGuard& operator=(const LoopGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace korbix
