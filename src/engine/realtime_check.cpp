#include "engine/realtime_check.h"

#ifdef KORBIX_REALTIME_CHECKS

#include <cstdio>
#include <cstdlib>

namespace korbix::realtime_detail {

namespace {
thread_local bool tInRenderCallback = false;
}  // namespace

bool inRenderCallback() {
  return tInRenderCallback;
}

void setInRenderCallback(bool inside) {
  tInRenderCallback = inside;
}

void reportViolation(const char* what) {
  // Straight to stderr and out: the program is already in a state where nothing else can be
  // trusted to be real-time safe, and a core dump at this point shows the callback's stack.
  std::fprintf(stderr, "korbix: real-time violation: %s called from the audio render callback\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace korbix::realtime_detail

#endif
