#pragma once

#include <cstdint>

#include "cdtime/cd_time.h"

namespace korbix::test {

/// Lengths in CD frames.
inline constexpr int32_t kSecond = kFramesPerSecond;
inline constexpr int32_t kMinute = kFramesPerMinute;

/// A packed MSF word: minutes, seconds, frames in bytes 0 to 2.
constexpr uint32_t msf(uint32_t minutes, uint32_t seconds, uint32_t frames = 0) {
  return packMsf(minutes, seconds, frames);
}

/// A packed TMSF position: track, minutes, seconds, frames in bytes 0 to 3.
constexpr uint32_t tmsf(uint32_t track, uint32_t minutes, uint32_t seconds, uint32_t frames) {
  return packTmsf(track, packMsf(minutes, seconds, frames));
}

}  // namespace korbix::test
