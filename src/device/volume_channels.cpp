#include "device/volume_channels.h"

#include "shell/main_form.h"

namespace korbix {

// Placeholder until the volume channels are built: finds nothing and writes nothing.
std::array<AuxVolume, 3> initVolumes(AuxMixer&, bool) { return {}; }

VolumeChannels::VolumeChannels(TmainForm& form) : form_(form) {}
void VolumeChannels::bindVolumeChannel(int, const AuxVolume&, TrackBar*) {}
void VolumeChannels::setChannelVolume(tVolumeChannel&, uint32_t) {}
void VolumeChannels::setChannelLevel(int, int) {}
void VolumeChannels::TrackBar2Change(QObject*) {}

}  // namespace korbix
