/*
 * Answers from two parallel arrays indexed by device number, a fixed table of technologies and the
 * stored volume words.
 */
#include "engine/memory_mixer.h"

namespace korbix {

namespace {
constexpr std::array<uint16_t, 3> kTechnologies = {kTechnologyAuxIn, kTechnologyCdAudio, kTechnologyMaster};
constexpr uint32_t kFullVolume = 0xFFFFFFFFu;
}  // namespace

// Replaces the zeros of the member initialiser, so a device reads full volume until it is first
// set.
MemoryMixer::MemoryMixer() { words_.fill(kFullVolume); }

uint16_t MemoryMixer::technology(uint32_t device) const {
  return device < kTechnologies.size() ? kTechnologies[device] : 0;
}

bool MemoryMixer::getVolume(uint32_t device, uint32_t& word) const {
  if (device >= words_.size()) return false;
  word = words_[device];
  return true;
}

bool MemoryMixer::setVolume(uint32_t device, uint32_t word) {
  if (device >= words_.size()) return false;
  words_[device] = word;
  return true;
}

}  // namespace korbix
