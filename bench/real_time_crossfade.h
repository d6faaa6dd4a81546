#pragma once

#include <time.h>

#include <chrono>
#include <thread>

#include "crossfade_script.h"

namespace korbix::bench {

/// CPU time of the whole process (every thread: the audio callback, the disc readers, the loop).
inline double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct CpuShare {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  double percentOfOneCore() const { return 100.0 * cpuSeconds / wallSeconds; }
};

// A user-interface loop that polls and writes volumes every 10 ms: the set player's pace once the
// event loop waits between passes. Its share is part of the figure, as it is of the program's.
inline constexpr auto kPassInterval = std::chrono::milliseconds(10);

/// Plays `outgoing` into `incoming` with the crossfade script in real time for `runFor` (a
/// transition every CrossfadeScript::kLengthMs), on an engine that an output is rendering, and
/// measures the process's CPU time over that wall time.
inline CpuShare runCrossfadeInRealTime(SoftwareDrive& outgoing, SoftwareDrive& incoming, AuxMixer& mixer,
                                       std::chrono::milliseconds runFor) {
  CrossfadeScript script(outgoing, 0, incoming, 1, mixer);
  const double cpuBefore = processCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  script.begin();
  for (auto now = start; now - start < runFor; now = std::chrono::steady_clock::now()) {
    script.pass(std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count() %
                CrossfadeScript::kLengthMs);
    std::this_thread::sleep_for(kPassInterval);
  }
  CpuShare share;
  share.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  share.cpuSeconds = processCpuSeconds() - cpuBefore;
  return share;
}

}  // namespace korbix::bench
