#pragma once

namespace korbix {

/// Counts one more in `count` for as long as it lives: how many calls of one kind are on the stack
/// right now (the long loops, an entry's own handlers nested through the set player's loop), so that
/// code running nested inside them, from a handler, can tell.
class CountedScope {
 public:
  explicit CountedScope(int& count) : count_(count) { ++count_; }
  ~CountedScope() { --count_; }
  CountedScope(const CountedScope&) = delete;
  CountedScope& operator=(const CountedScope&) = delete;

 private:
  int& count_;
};

}  // namespace korbix
