#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace korbix::test {

/// Waits on the real clock, polling every millisecond, until `condition` holds or `limit` has
/// passed; whether it held. For tests of real threads and servers, never to measure time.
inline bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace korbix::test
