#pragma once

#include <QStringList>
#include <cstdio>
#include <string>

namespace korbix {

class WaveformCache;

/// `korbix --analyse PATH...`: for every track of each image (a cue sheet, .toc, .nrg, a folder of
/// audio files or one audio file, as --disc1 takes) or of every image on a shelf folder, one line:
/// its number, length, tempo, first beat, first downbeat, key and loudness; with `json`, one JSON
/// object a track instead. Analyses come from `cache` where an earlier run (or the window) left
/// them, and go into it. A progress line stands on `progress` while a track is analysed (nullptr:
/// none). Returns the exit code: 0, or 1 when an image could not be read.
int analyseImages(const QStringList& paths, bool json, const WaveformCache& cache, std::FILE* out,
                  std::FILE* progress);

}  // namespace korbix
