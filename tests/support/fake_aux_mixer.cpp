/*
 * Serves volume words by device index, refusing an index beyond the list.
 */
#include "fake_aux_mixer.h"

namespace korbix::test {

uint16_t FakeAuxMixer::technology(uint32_t device) const {
  return device < devices_.size() ? devices_[device].technology : 0;
}

bool FakeAuxMixer::getVolume(uint32_t device, uint32_t& word) const {
  if (device >= devices_.size()) return false;
  word = devices_[device].word;
  return true;
}

bool FakeAuxMixer::setVolume(uint32_t device, uint32_t word) {
  // Recorded before the index check, so refused writes appear too.
  writes_.push_back({device, word});
  if (device >= devices_.size()) return false;
  const uint32_t mask = devices_[device].keepMask;
  // The mask applies to both halves: with keepMask 0xF000, 0x12345678 is stored as 0x10005000.
  devices_[device].word = word & (mask | (mask << 16));
  return true;
}

}  // namespace korbix::test
