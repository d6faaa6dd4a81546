#pragma once

#include <mutex>

namespace korbix {

/// libsndfile keeps global state (its error text, its format tables) that sf_open and sf_close
/// change; every open and close of a sound file, read or written, holds this one mutex.
std::mutex& sndfileMutex();

}  // namespace korbix
