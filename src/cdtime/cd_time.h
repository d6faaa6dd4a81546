#pragma once

#include <cstdint>

namespace korbix {

// How CD audio counts time. A CD frame is one sector: 1/75 of a second, 588 stereo samples. Every
// position and length the program keeps is a count of CD frames; the drives speak packed words:
//
//   MSF   minutes in byte 0, seconds in byte 1, frames in byte 2 (byte 3 unused);
//   TMSF  the track in byte 0 and an MSF word in bytes 1 to 3 (track, minutes, seconds, frames).

inline constexpr int32_t kFramesPerSecond = 75;
inline constexpr int32_t kSecondsPerMinute = 60;
inline constexpr int32_t kFramesPerMinute = kSecondsPerMinute * kFramesPerSecond;

inline constexpr int kSamplesPerSector = 588;                      // stereo sample frames per CD frame
inline constexpr int kBytesPerSector = kSamplesPerSector * 2 * 2;  // two channels of 16 bits: 2352
/// 44.1 kHz: the sample frames of a second of CD audio.
inline constexpr int kCdSampleRate = kSamplesPerSector * kFramesPerSecond;
/// The two-second lead-in before the first track: LBA 0 is absolute frame 150.
inline constexpr int kLeadInSectors = 2 * kFramesPerSecond;

// ---- MSF words

/// An MSF word of three fields, each cut to its byte.
constexpr uint32_t packMsf(uint32_t minutes, uint32_t seconds, uint32_t frames) {
  return (minutes & 0xFFu) | ((seconds & 0xFFu) << 8) | ((frames & 0xFFu) << 16);
}
constexpr int32_t msfMinutes(uint32_t msf) {
  return static_cast<int32_t>(msf & 0xFFu);
}
constexpr int32_t msfSeconds(uint32_t msf) {
  return static_cast<int32_t>((msf >> 8) & 0xFFu);
}
constexpr int32_t msfFrames(uint32_t msf) {
  return static_cast<int32_t>((msf >> 16) & 0xFFu);
}

/// Whether the seconds and frames of an MSF word are below 60 and 75 (the minutes may be any byte).
constexpr bool msfInRange(uint32_t msf) {
  return msfSeconds(msf) < kSecondsPerMinute && msfFrames(msf) < kFramesPerSecond;
}

/// CD frames of an MSF word, each byte at face value: no range check, so that seconds or frames out
/// of range still count for what they say, and byte 3 is ignored.
constexpr int32_t framesOfMsf(uint32_t msf) {
  return msfMinutes(msf) * kFramesPerMinute + msfSeconds(msf) * kFramesPerSecond + msfFrames(msf);
}

/// A count of CD frames split by plain (truncating) division into whole minutes, the seconds within
/// the minute and the frames within the second.
struct CdTime {
  int64_t minutes = 0;
  int32_t seconds = 0;
  int32_t frames = 0;
};
constexpr CdTime splitFrames(int64_t frames) {
  return {frames / kFramesPerMinute, static_cast<int32_t>(frames / kFramesPerSecond % kSecondsPerMinute),
          static_cast<int32_t>(frames % kFramesPerSecond)};
}

/// The MSF word of a count of CD frames as positions and marks are shown and sent: below 0 it is 0;
/// each field is worked out from the 8-bit value of the one before, so that beyond 255 minutes the
/// result still follows one fixed rule (the minutes wrap). No CD time gets there, but marks from a
/// damaged set file may.
constexpr uint32_t msfOfFrames(int32_t frames) {
  if (frames < 0) return 0;
  const int32_t minutes = (frames / kFramesPerMinute) & 0xFF;
  const int32_t seconds = ((frames - minutes * kFramesPerMinute) / kFramesPerSecond) & 0xFF;
  const int32_t rest = (frames - minutes * kFramesPerMinute - seconds * kFramesPerSecond) & 0xFF;
  return packMsf(static_cast<uint32_t>(minutes), static_cast<uint32_t>(seconds), static_cast<uint32_t>(rest));
}

// ---- TMSF words

/// A TMSF position: the track cut to byte 0, the MSF word above it.
constexpr uint32_t packTmsf(uint32_t track, uint32_t msf) {
  return (track & 0xFFu) | (msf << 8);
}
constexpr uint32_t tmsfTrack(uint32_t tmsf) {
  return tmsf & 0xFFu;
}
/// The time of a TMSF position as an MSF word.
constexpr uint32_t tmsfMsf(uint32_t tmsf) {
  return tmsf >> 8;
}

}  // namespace korbix
