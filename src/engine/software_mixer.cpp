/*
 * Forwards volume words to the audio engine and stores none itself, using the device number
 * unchanged as the engine's channel number.
 */
#include "engine/software_mixer.h"

#include <array>

#include "engine/audio_engine.h"

namespace korbix {

namespace {
// Device n is engine channel n: CD1, CD2, Master.
constexpr std::array<uint16_t, 3> kTechnologies = {kTechnologyAuxIn, kTechnologyCdAudio, kTechnologyMaster};
}  // namespace

uint16_t SoftwareMixer::technology(uint32_t device) const {
  return device < kTechnologies.size() ? kTechnologies[device] : 0;
}

bool SoftwareMixer::getVolume(uint32_t device, uint32_t& word) const {
  // Checked before the cast to int, so the engine is asked for channels 0 to 2 only; on false
  // `word` is untouched.
  if (device >= kTechnologies.size()) return false;
  word = engine_.volumeWord(static_cast<int>(device));
  return true;
}

bool SoftwareMixer::setVolume(uint32_t device, uint32_t word) {
  if (device >= kTechnologies.size()) return false;
  engine_.setVolumeWord(static_cast<int>(device), word);
  return true;
}

}  // namespace korbix
