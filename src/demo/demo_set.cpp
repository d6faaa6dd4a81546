#include "demo/demo_set.h"

#include <QFile>
#include <algorithm>

#include "device/time_values.h"
#include "demo/demo_discs.h"
#include "set/set_file.h"

namespace korbix {

namespace {

// The next entry starts this long before the end of the one playing, while it fades out.
constexpr int32_t kMixBeforeEndFrames = 8 * kFramesPerSecond;
// Envelope levels: full, and where a fade-in starts.
constexpr int32_t kFull = 25;
constexpr int32_t kFadeInStart = 8;

SetFileRecord demoEntry(const LibraryDiskRecord& disk, int track, int position, bool fadeIn) {
  SetFileRecord r;
  r.position = position;
  r.diskId.assign(disk.identity);
  r.trackNo = track + 1;
  const LibraryDiskRecord::Track& t = disk.tracks[static_cast<size_t>(track)];
  r.trackName = QByteArray::fromStdString(t.name);
  r.lengthFrames = msfToFrames(t.lengthMsf);
  r.startFrame = 0;
  r.endFrame = r.lengthFrames;
  r.mixFrame = std::max(0, r.lengthFrames - kMixBeforeEndFrames);
  const int32_t width = r.lengthFrames / kFramesPerSecond;
  for (int i = 0; i < kDotsPerEntry; ++i) {
    r.dots[static_cast<size_t>(i)] = {width * i / (kDotsPerEntry - 1), kFull};
  }
  // The last stretch fades out under the next entry; the next one fades in over its first.
  r.dots[kDotsPerEntry - 1].level = 0;
  if (fadeIn) r.dots[0].level = kFadeInStart;
  return r;
}

}  // namespace

bool writeDemoSet(const std::string& path, const DemoDiscs& demo, std::string& error) {
  if (demo.disks.size() < 2) {
    error = "the demo set needs two demo discs";
    return false;
  }
  std::vector<SetFileRecord> entries;
  const size_t tracks = std::min(demo.disks[0].tracks.size(), demo.disks[1].tracks.size());
  for (size_t t = 0; t < tracks; ++t) {
    for (int disc = 0; disc < 2; ++disc) {
      const int position = static_cast<int>(entries.size());
      entries.push_back(demoEntry(demo.disks[static_cast<size_t>(disc)], static_cast<int>(t), position, position > 0));
    }
  }
  QFile file(QString::fromStdString(path));
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            writeSetHeader(file, static_cast<int32_t>(entries.size()));
  for (const SetFileRecord& entry : entries) ok = ok && writeSetRecord(file, entry);
  if (!ok) error = "cannot write " + path;
  return ok;
}

}  // namespace korbix
