#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "discs/disc_source.h"
#include "drives/drive_device.h"

namespace korbix {

class DriveWorker;

/// The disc in a physical drive, as a disc source for SoftwareDrive: its table of contents and
/// CD-Text as they were read when it was loaded, and its audio read digitally by the drive's worker.
///
/// A PhysicalDisc stands for one disc, the one loaded as `generation`: once that disc has gone
/// (tray opened, another disc, drive unplugged), it reads as silence without asking the drive.
/// Data tracks keep their length in the TOC and read as silence.
///
/// toc(), title(), trackTitles() and describe() may be called from any thread; readSectors() from
/// one reader thread at a time (it blocks while the worker reads).
class PhysicalDisc final : public DiscSource {
 public:
  PhysicalDisc(std::shared_ptr<DriveWorker> worker, std::string devicePath, uint64_t generation,
               std::shared_ptr<const LoadedDisc> disc);

  const DiscToc& toc() const override { return disc_->toc; }
  int readSectors(int32_t lba, int count, int16_t* out) override;
  std::string describe() const override { return devicePath_; }
  std::string title() const override { return disc_->title; }
  std::vector<std::string> trackTitles() const override { return disc_->trackTitles; }

  uint64_t generation() const { return generation_; }

 private:
  std::shared_ptr<DriveWorker> worker_;
  std::string devicePath_;
  uint64_t generation_;
  std::shared_ptr<const LoadedDisc> disc_;
};

}  // namespace korbix
