#include "device/volume_channels.h"

#include <algorithm>

#include "engine/aux_mixer.h"
#include "widgets/controls.h"

namespace korbix {

namespace {

constexpr int kChannelCount = 3;
constexpr uint32_t kLeftSide = 0xFFFFu;

// The channel level is the high byte of the left side.
int levelOf(uint32_t word) {
  return static_cast<int>((word >> 8) & 0xFFu);
}
// Both sides at level × 256.
uint32_t wordOf(int level) {
  const auto l = static_cast<uint32_t>(level);
  return (l << 8) | (l << 24);
}

}  // namespace

// The three channels find their devices by technology code: 2 (an auxiliary input) is CD1, 1 (the
// CD audio input) is CD2, 8 is Master; of several devices with one code the last wins, and a channel
// without one keeps device 0. Linux has no aux device numbers: the software mixer numbers its own
// three devices and gives each the code that its channel looks for (CD1 -> 2, CD2 -> 1, Master -> 8),
// so the search finds them whatever the order. For the same reason there are no fixed devices for
// CD1 and CD2 when the program is started without arguments: the arguments do not change the
// mapping, and the parameter is kept only so that callers need not know.
std::array<AuxVolume, 3> initVolumes(AuxMixer& mixer, bool /*hasCommandLineParameters*/) {
  std::array<AuxVolume, 3> records{};
  const uint32_t count = mixer.deviceCount();
  for (uint32_t device = 0; device < count; ++device) {
    switch (mixer.technology(device)) {
      case kTechnologyAuxIn:
        records[0].auxDevice = device;
        break;
      case kTechnologyCdAudio:
        records[1].auxDevice = device;
        break;
      case kTechnologyMaster:
        records[2].auxDevice = device;
        break;
      default:
        break;
    }
  }
  // Even out left and right: the channels only ever set both sides alike, and the level is read
  // from the left one.
  for (AuxVolume& r : records) {
    mixer.getVolume(r.auxDevice, r.volume);  // a failed read leaves the word as it was
    r.volume = (r.volume & kLeftSide) | (r.volume << 16);
    mixer.setVolume(r.auxDevice, r.volume);
  }
  return records;
}

VolumeChannels::VolumeChannels(const VolumeChannelsContext& context) : context_(context) {
  for (TrackBar* slider : context_.sliders) {
    QObject::connect(slider, &QSlider::valueChanged, slider, [this, slider] { TrackBar2Change(slider); });
  }
}

void VolumeChannels::bindVolumeChannel(int channel, const AuxVolume& record, TrackBar* slider) {
  if (channel < 0 || channel >= kChannelCount) return;
  context_.channels[channel] = tVolumeChannel{record.auxDevice, record.volume, slider};
  // The level is the channel's own, so nothing is written; the slider moves to show it.
  setChannelLevel(channel, levelOf(record.volume));
}

void VolumeChannels::setChannelVolume(tVolumeChannel& channel, uint32_t word) {
  AuxMixer& mixer = context_.mixer;
  mixer.setVolume(channel.auxDevice, word);
  // Keep what the device reports: a device with coarse steps keeps less than was asked.
  mixer.getVolume(channel.auxDevice, channel.volume);
}

void VolumeChannels::setChannelLevel(int channel, int level) {
  if (channel < 0 || channel >= kChannelCount) return;
  tVolumeChannel& c = context_.channels[channel];
  level = std::clamp(level, 0, kMaxChannelLevel);
  // Writes only on a change: the set player asks for the envelope's level on every pass.
  if (level != levelOf(c.volume)) setChannelVolume(c, wordOf(level));
  // The slider shows what the device has. Moving it calls TrackBar2Change, which asks for this very
  // level and so writes nothing.
  if (c.trackBar != nullptr) c.trackBar->setValue(sliderPositionOfLevel(levelOf(c.volume)));
}

int VolumeChannels::channelLevel(int channel) const {
  if (channel < 0 || channel >= kChannelCount) return 0;
  return levelOf(context_.channels[channel].volume);
}

void VolumeChannels::showChannelLevel(int channel) {
  if (channel < 0 || channel >= kChannelCount) return;
  tVolumeChannel& c = context_.channels[channel];
  context_.mixer.getVolume(c.auxDevice, c.volume);
  if (c.trackBar != nullptr) c.trackBar->setValue(sliderPositionOfLevel(levelOf(c.volume)));
}

void VolumeChannels::TrackBar2Change(QObject* sender) {
  const auto* slider = qobject_cast<const TrackBar*>(sender);
  if (slider == nullptr) return;
  setChannelLevel(tagOf(slider), levelAtSliderPosition(slider->value()));
}

}  // namespace korbix
