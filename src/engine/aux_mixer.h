#pragma once

#include <cstdint>

namespace korbix {

/// Technology codes by which the volume channels find their devices.
inline constexpr uint16_t kTechnologyCdAudio = 1;  // looked for by the CD2 channel
inline constexpr uint16_t kTechnologyAuxIn = 2;    // looked for by the CD1 channel
inline constexpr uint16_t kTechnologyMaster = 8;   // looked for by the Master channel

/// The door below the volume channels: numbered devices (from 0), each with a technology code and a
/// volume word (bits 0-15 left, bits 16-31 right, each 0 to 0xFFFF). User-interface thread only.
class AuxMixer {
 public:
  virtual ~AuxMixer() = default;
  virtual uint32_t deviceCount() const = 0;
  /// The technology code of a device; 0 for a device that does not exist.
  virtual uint16_t technology(uint32_t device) const = 0;
  /// False when the device cannot be read; the word is then left as it was.
  virtual bool getVolume(uint32_t device, uint32_t& word) const = 0;
  virtual bool setVolume(uint32_t device, uint32_t word) = 0;
};

}  // namespace korbix
