#pragma once

#include <string>

namespace korbix {

/// Real-time scheduling for the threads that feed a sound device: a desktop under load lets a
/// normal thread wait tens of milliseconds, longer than a buffer lasts.

/// Puts the calling thread on SCHED_FIFO below the priorities sound servers give their own
/// threads; false (the thread stays as it was) when the system refuses.
bool tryRealtimePriority();
/// True when the calling thread runs under a real-time policy.
bool runsRealtime();
/// Why a thread of this process may not get real-time scheduling, in words for the user; empty
/// when it may.
std::string realtimeRefusalReason();

}  // namespace korbix
