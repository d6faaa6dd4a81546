#pragma once

// The set the window's benchmarks play, short entries of the demo discs each mixed into the next,
// and the drives that hold them.

#include <QString>
#include <memory>

#include "cdtime/cd_time.h"
#include "demo/demo_discs.h"
#include "device/time_values.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "shell/command_line.h"

namespace korbix::bench {

/// The command line of a start with two virtual drives holding the demo discs.
inline CommandLine demoDrivesLine(const DemoDiscs& demo) {
  CommandLine line;
  line.virtualDrives = true;
  line.disc1 = QString::fromStdString(demo.cueSheets.at(0));
  line.disc2 = QString::fromStdString(demo.cueSheets.at(1));
  return line;
}

/// Replaces the window's set with `entries` entries of the demo discs: entries 0, 2, ... on demo
/// disc 1 (CD1), 1, 3, ... on demo disc 2 (CD2), so no disc changes. Each starts 10 s into its
/// track, fades in over its first 3 s, plays `leadFrames` to its mix point and fades out over the
/// 3 s after it. The demo's tracks are long enough for a lead of up to 25 s.
inline void fillWithShortDemoEntries(tSetMix& mix, const DemoDiscs& demo, int entries, int32_t leadFrames) {
  mix.clearSet();
  for (int i = 0; i < entries; ++i) {
    const LibraryDiskRecord& disk = demo.disks.at(static_cast<size_t>(i % 2));
    const int track = i / 2;
    auto e = std::make_unique<tSongShape>(mix);
    e->diskId.assign(disk.identity);
    e->trackNo = track + 1;
    e->trackName = QString::fromStdString(disk.tracks.at(static_cast<size_t>(track)).name);
    e->setLengthFrames(msfToFrames(disk.tracks.at(static_cast<size_t>(track)).lengthMsf));
    e->startFrame = 10 * kFramesPerSecond;
    e->mixFrame = e->startFrame + leadFrames;
    e->endFrame = e->mixFrame + 3 * kFramesPerSecond;
    const int32_t width = e->width();
    const int32_t mixX = e->mixFrame / kFramesPerSecond;
    const int32_t xs[10] = {0, 10, 11, 12, 13, mixX - 1, mixX, mixX + 1, mixX + 2, width};
    const int32_t levels[10] = {5, 5, 15, 20, 25, 25, 25, 18, 8, 0};
    for (int k = 0; k < 10; ++k) addDot(e.get(), e.get(), xs[k], levels[k]);
    mix.Add(0, std::move(e));
  }
}

}  // namespace korbix::bench
