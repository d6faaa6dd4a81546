#pragma once

#include <vector>

#include "engine/aux_mixer.h"

namespace korbix::test {

/// Volume devices with given technologies. A device can keep only the top bits of each side's
/// volume, as a coarse hardware mixer does. Every write is recorded.
class FakeAuxMixer final : public AuxMixer {
 public:
  struct Device {
    uint16_t technology = 0;
    uint32_t word = 0;
    uint16_t keepMask = 0xFFFF;  // bits of each side the device keeps
  };
  struct Write {
    uint32_t device;
    uint32_t word;
    bool operator==(const Write&) const = default;
  };

  FakeAuxMixer() = default;
  explicit FakeAuxMixer(std::vector<Device> devices) : devices_(std::move(devices)) {}

  uint32_t deviceCount() const override { return static_cast<uint32_t>(devices_.size()); }
  uint16_t technology(uint32_t device) const override;
  bool getVolume(uint32_t device, uint32_t& word) const override;
  bool setVolume(uint32_t device, uint32_t word) override;

  Device& device(uint32_t n) { return devices_.at(n); }
  const std::vector<Write>& writes() const { return writes_; }
  void clearWrites() { writes_.clear(); }

 private:
  std::vector<Device> devices_;
  std::vector<Write> writes_;
};

}  // namespace korbix::test
