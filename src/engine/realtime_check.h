#pragma once

namespace korbix {

/// The real-time rules of the audio callback, checked while the program runs. The render entry
/// point marks its thread with a RealtimeScope; every engine function that may block (a lock, a
/// wait, an allocation, I/O, a message) starts with rtCheckMayBlock(), which aborts the program
/// with a clear message when it finds itself inside that scope. A rule broken once in a while
/// costs a dropout that nobody can reproduce; a rule broken under a check stops the first test
/// that takes the path, with the name of the call that did it.
///
/// On when KORBIX_REALTIME_CHECKS is defined (Debug builds and the sanitizer builds); otherwise
/// every piece below compiles to nothing.
///
/// Thread-safety: the mark is per thread; every function here is non-blocking and real-time safe.

#ifdef KORBIX_REALTIME_CHECKS

namespace realtime_detail {
bool inRenderCallback();
void setInRenderCallback(bool inside);
[[noreturn]] void reportViolation(const char* what);
}  // namespace realtime_detail

/// True on a thread inside the engine's render callback (and not in a BlockingAllowedScope).
inline bool inRenderCallback() {
  return realtime_detail::inRenderCallback();
}

/// Aborts, naming `what`, when called from the render callback; `what` names the call that may
/// block, as "AudioEngine::seek".
inline void rtCheckMayBlock(const char* what) {
  if (realtime_detail::inRenderCallback()) realtime_detail::reportViolation(what);
}

/// Marks the current thread as the render callback for as long as it lives. Nests.
class RealtimeScope {
 public:
  RealtimeScope() : outer_(realtime_detail::inRenderCallback()) {
    realtime_detail::setInRenderCallback(true);
  }
  ~RealtimeScope() { realtime_detail::setInRenderCallback(outer_); }
  RealtimeScope(const RealtimeScope&) = delete;
  RealtimeScope& operator=(const RealtimeScope&) = delete;

 private:
  const bool outer_;
};

/// Lifts the mark for as long as it lives, where the render thread is allowed to block by design:
/// in synchronous mode no sound card waits on the render, and it reads the discs itself.
class BlockingAllowedScope {
 public:
  BlockingAllowedScope() : outer_(realtime_detail::inRenderCallback()) {
    realtime_detail::setInRenderCallback(false);
  }
  ~BlockingAllowedScope() { realtime_detail::setInRenderCallback(outer_); }
  BlockingAllowedScope(const BlockingAllowedScope&) = delete;
  BlockingAllowedScope& operator=(const BlockingAllowedScope&) = delete;

 private:
  const bool outer_;
};

#else

inline bool inRenderCallback() {
  return false;
}
inline void rtCheckMayBlock(const char*) {}

class RealtimeScope {
 public:
  RealtimeScope() {}
  RealtimeScope(const RealtimeScope&) = delete;
  RealtimeScope& operator=(const RealtimeScope&) = delete;
};

class BlockingAllowedScope {
 public:
  BlockingAllowedScope() {}
  BlockingAllowedScope(const BlockingAllowedScope&) = delete;
  BlockingAllowedScope& operator=(const BlockingAllowedScope&) = delete;
};

#endif

}  // namespace korbix
