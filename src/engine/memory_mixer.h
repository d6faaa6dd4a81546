#pragma once

#include <array>

#include "engine/aux_mixer.h"

namespace korbix {

/// A mixer that only remembers its volume words: the program's mixer until sound output exists.
/// Device 0 is CD1 (aux input), 1 is CD2 (CD audio), 2 is Master, so that the search by technology
/// finds each channel's device.
class MemoryMixer final : public AuxMixer {
 public:
  MemoryMixer();
  uint32_t deviceCount() const override { return 3; }
  uint16_t technology(uint32_t device) const override;
  bool getVolume(uint32_t device, uint32_t& word) const override;
  bool setVolume(uint32_t device, uint32_t word) override;

 private:
  std::array<uint32_t, 3> words_{};
};

}  // namespace korbix
