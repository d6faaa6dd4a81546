#include "drives/sector_reader.h"

#include <algorithm>
#include <cstring>

namespace korbix {

namespace {

constexpr size_t kSamplesPerSectorBoth = kSamplesPerSector * 2;  // interleaved left and right

const TocTrack* trackAt(const DiscToc& toc, int32_t lba) {
  for (const TocTrack& track : toc.tracks)
    if (lba >= track.startLba && lba < track.startLba + track.lengthSectors) return &track;
  return nullptr;
}

// The first track start after `lba`, or the lead-out: where a stretch off the tracks ends.
int32_t nextTrackStart(const DiscToc& toc, int32_t lba) {
  int32_t next = std::max(toc.leadOutLba, lba + 1);
  for (const TocTrack& track : toc.tracks)
    if (track.startLba > lba) next = std::min(next, track.startLba);
  return next;
}

}  // namespace

void SectorReader::newDisc() {
  nextLba_ = -1;
  refillLeft_ = 0;
  speed_ = -1;
  inBadPatch_ = false;
}

int SectorReader::read(DriveDevice& device, const DiscToc& toc, int32_t lba, int count, int16_t* out) {
  if (count <= 0) return 0;
  std::memset(out, 0, static_cast<size_t>(count) * kBytesPerSector);
  int good = 0;
  int failedReads = 0;
  for (int done = 0; done < count;) {
    const int32_t at = lba + done;
    const TocTrack* track = trackAt(toc, at);
    const int32_t end = track ? track->startLba + track->lengthSectors : nextTrackStart(toc, at);
    const int run =
        static_cast<int>(std::min<int64_t>({count - done, end - at, DriveDevice::kMaxSectorsPerRead}));
    int16_t* dest = out + static_cast<size_t>(done) * kSamplesPerSectorBoth;
    if (!track) {
      // Off the tracks (before the first, in a gap, past the lead-out): nothing there to read.
    } else if (!track->audio) {
      good += run;  // a data track plays as silence; reading it as audio would only fail
    } else {
      governSpeed(device, at);
      good += readRun(device, at, run, dest, failedReads);
      refillLeft_ = std::max(0, refillLeft_ - run);
      nextLba_ = at + run;
    }
    done += run;
  }
  return good;
}

void SectorReader::governSpeed(DriveDevice& device, int32_t lba) {
  if (lba != nextLba_) refillLeft_ = kRefillSectors;
  const int wanted = refillLeft_ > 0 ? kRefillSpeed : kPlaySpeed;
  if (wanted == speed_) return;
  // Asked once per change: a drive that refuses is not asked again at every read.
  device.setSpeed(wanted);
  speed_ = wanted;
}

int SectorReader::readRun(DriveDevice& device, int32_t lba, int run, int16_t* out, int& failedReads) {
  if (failedReads >= kFailedReadsPerCall) {
    countBad(run);  // `out` is silence already
    return 0;
  }
  if (device.readAudio(lba, run, out)) {
    inBadPatch_ = false;
    return run;
  }
  ++failedReads;
  const auto sectorAt = [out](int i) { return out + static_cast<size_t>(i) * kSamplesPerSectorBoth; };
  const auto readOne = [&](int i) { return device.readAudio(lba + i, 1, sectorAt(i)); };

  // From the front, where a scratch begins; not when the run before ended in one, since this run
  // most likely starts inside it.
  int head = 0;
  bool headFailed = false;
  if (!inBadPatch_) {
    while (head < run && failedReads < kFailedReadsPerCall) {
      if (!readOne(head)) {
        ++failedReads;
        headFailed = true;
        break;
      }
      ++head;
    }
  }
  // From the back, down to where the front stopped: where a scratch ends.
  const int stop = head + (headFailed ? 1 : 0);
  int tail = run;
  while (tail > stop && failedReads < kFailedReadsPerCall) {
    if (!readOne(tail - 1)) {
      ++failedReads;
      break;
    }
    --tail;
  }
  // Everything between is given up; a failed read leaves its buffer undefined.
  std::memset(sectorAt(head), 0, static_cast<size_t>(tail - head) * kBytesPerSector);
  countBad(tail - head);
  inBadPatch_ = tail == run && tail > head;
  return run - (tail - head);
}

void SectorReader::countBad(int sectors) {
  badSectors_.fetch_add(static_cast<uint64_t>(sectors), std::memory_order_relaxed);
}

}  // namespace korbix
