#pragma once

#include <atomic>
#include <cstdint>

#include "cdtime/cd_time.h"
#include "drives/drive_device.h"

namespace korbix {

/// Reads a drive's audio for live playback: never as carefully as a ripper, always in bounded
/// time, so that a scratch costs a moment of silence and never stalls the engine's buffer.
///
/// - Sectors outside the tracks and sectors of data tracks are silence and are not read; the
///   drive is only asked for audio.
/// - A read that fails is tried again one sector at a time: from the front until a sector fails
///   (where a scratch begins), then from the back down to it (where a scratch ends), so that a
///   defect costs only its own sectors. What lies between is silence and counted.
/// - At most kFailedReadsPerCall reads may fail in one call; the rest of the call is then silence.
///   A run that follows one ending in bad sectors skips the front: it starts inside the scratch.
/// - The drive reads at kRefillSpeed from a jump (a seek, a new play position, the first read of a
///   disc) until kRefillSectors have been read, and at kPlaySpeed while it follows the play.
///
/// Not thread-safe except badSectors(): read() runs on the drive's worker thread.
class SectorReader {
 public:
  /// Quiet playback: 4x reads four seconds of audio a second, so the drive idles most of the time
  /// at a low spindle speed, and still refills a drained buffer faster than it plays.
  static constexpr int kPlaySpeed = 4;
  /// After a jump the buffer is empty; 8x fills the engine's four seconds in about half a second
  /// (the set player seeks five seconds before the mix point and waits for the buffer). Higher
  /// speeds gain little: the drive needs longer to spin up to them than the refill takes.
  static constexpr int kRefillSpeed = 8;
  /// Four seconds of audio: the engine's buffer after a jump.
  static constexpr int kRefillSectors = 4 * kFramesPerSecond;
  /// The failed run, the sector where the front scan stops and the one where the back scan stops:
  /// enough to find both edges of a defect. Every failed read may cost the drive its own internal
  /// retries (up to a second on some drives), so this bounds how long one call can take.
  static constexpr int kFailedReadsPerCall = 3;

  /// Worker thread. Reads `count` sectors from `lba` of a disc with table of contents `toc` into
  /// `out` (count * 588 stereo samples), silence where nothing could be read. Returns the number of
  /// sectors read or known to be silent (data tracks); sectors off the disc and bad ones do not
  /// count.
  int read(DriveDevice& device, const DiscToc& toc, int32_t lba, int count, int16_t* out);

  /// Worker thread. A new disc: the next read is a jump, and the speed is set again.
  void newDisc();

  /// Any thread, lock-free. Sectors delivered as silence because the drive could not read them.
  uint64_t badSectors() const { return badSectors_.load(std::memory_order_relaxed); }

 private:
  void governSpeed(DriveDevice& device, int32_t lba);
  /// Reads one run inside one audio track; returns the sectors read.
  int readRun(DriveDevice& device, int32_t lba, int run, int16_t* out, int& failedReads);
  void countBad(int sectors);

  std::atomic<uint64_t> badSectors_{0};
  int32_t nextLba_ = -1;  // where the last read ended: a read elsewhere is a jump
  int refillLeft_ = 0;
  int speed_ = -1;  // the speed last asked for; -1 before the first read of a disc
  bool inBadPatch_ = false;
};

}  // namespace korbix
