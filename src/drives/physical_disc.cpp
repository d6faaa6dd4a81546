#include "drives/physical_disc.h"

#include <algorithm>

#include "drives/drive_worker.h"

namespace korbix {

PhysicalDisc::PhysicalDisc(std::shared_ptr<DriveWorker> worker, std::string devicePath, uint64_t generation,
                           std::shared_ptr<const LoadedDisc> disc)
    : worker_(std::move(worker)),
      devicePath_(std::move(devicePath)),
      generation_(generation),
      disc_(std::move(disc)) {}

int PhysicalDisc::readSectors(int32_t lba, int count, int16_t* out) {
  int good = 0;
  // One job per drive read, so that a look at the drive (a job of its own) waits for one read at most.
  for (int done = 0; done < count;) {
    const int run = std::min(count - done, DriveDevice::kMaxSectorsPerRead);
    good += worker_->read(generation_, disc_->toc, lba + done, run,
                          out + static_cast<size_t>(done) * kSamplesPerSector * 2);
    done += run;
  }
  return good;
}

}  // namespace korbix
