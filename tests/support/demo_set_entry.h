#pragma once

#include "demo/demo_discs.h"
#include "device/time_values.h"
#include "set/set_file.h"

namespace korbix::test {

/// How long before its end a demo entry hands over to the next.
inline constexpr int32_t kDemoMixBeforeEnd = 5 * kFramesPerSecond;

/// A set file's entry for track `track` (from 0) of a demo disc: the whole track, handing over
/// five seconds before its end, at full volume.
inline SetFileRecord demoEntry(const LibraryDiskRecord& disk, int track) {
  SetFileRecord r;
  r.diskId.assign(disk.identity);
  r.trackNo = track + 1;
  r.trackName = QByteArray::fromStdString(disk.tracks[static_cast<size_t>(track)].name);
  r.lengthFrames = msfToFrames(disk.tracks[static_cast<size_t>(track)].lengthMsf);
  r.endFrame = r.lengthFrames;
  r.mixFrame = r.lengthFrames - kDemoMixBeforeEnd;
  for (int i = 0; i < kDotsPerEntry; ++i) r.dots[static_cast<size_t>(i)] = {r.lengthFrames / 75 * i / 9, 25};
  return r;
}

}  // namespace korbix::test
