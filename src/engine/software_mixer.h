#pragma once

#include "engine/aux_mixer.h"

namespace korbix {

class AudioEngine;

/// The audio engine's three gains as aux devices: device 0 (aux input) is CD1, device 1 (CD audio)
/// is CD2, device 2 (technology 8) is Master, so that the search by technology finds each volume
/// channel's gain. A volume word reads back exactly as it was written.
/// User-interface thread (the engine's volume words themselves are lock-free).
class SoftwareMixer final : public AuxMixer {
 public:
  explicit SoftwareMixer(AudioEngine& engine) : engine_(engine) {}
  uint32_t deviceCount() const override { return 3; }
  uint16_t technology(uint32_t device) const override;
  bool getVolume(uint32_t device, uint32_t& word) const override;
  bool setVolume(uint32_t device, uint32_t word) override;

 private:
  AudioEngine& engine_;
};

}  // namespace korbix
