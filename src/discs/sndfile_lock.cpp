/*
 * Hands out one process-wide mutex, built on first use even when threads race.
 */
#include "discs/sndfile_lock.h"

namespace korbix {

std::mutex& sndfileMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace korbix
