#pragma once

#include <QObject>
#include <array>
#include <cstdint>

namespace korbix {

class AuxMixer;
class TrackBar;

/// The loudest channel level.
inline constexpr int kMaxChannelLevel = 255;

/// A channel's slider stands upside down to its level: its position is 255 minus the level, so that
/// the top of the slider (position 0, its minimum) is full volume.
constexpr int sliderPositionOfLevel(int level) { return kMaxChannelLevel - level; }
constexpr int levelAtSliderPosition(int position) { return kMaxChannelLevel - position; }

/// A volume device found at start for one channel: its device number and its volume word.
struct AuxVolume {
  uint32_t auxDevice = 0;
  uint32_t volume = 0;
};

/// One volume channel as the main window uses it: its device, the last volume word read back from
/// the device, and the slider that shows it. 0 = CD1, 1 = CD2, 2 = Master.
struct tVolumeChannel {
  uint32_t auxDevice = 0;
  uint32_t volume = 0;
  TrackBar* trackBar = nullptr;
};

/// Finds the CD1, CD2 and Master devices by technology and evens out their left and right volumes.
std::array<AuxVolume, 3> initVolumes(AuxMixer& mixer, bool hasCommandLineParameters);

/// What the volume channels work with, handed over by the window; all of it outlives the channels.
/// User-interface thread only.
struct VolumeChannelsContext {
  /// The sliders of CD1, CD2 and Master, each with its channel as its Tag.
  std::array<TrackBar*, 3> sliders{};
  /// The channels' records, kept by the window for the set player and the sliders' readers.
  std::array<tVolumeChannel, 3>& channels;
  /// The volume devices behind the channels.
  AuxMixer& mixer;
};

/// The three sliders and the channels behind them.
class VolumeChannels {
 public:
  /// Binds the sliders' handlers.
  explicit VolumeChannels(const VolumeChannelsContext& context);
  void bindVolumeChannel(int channel, const AuxVolume& record, TrackBar* slider);
  void setChannelVolume(tVolumeChannel& channel, uint32_t word);
  /// Sets the channel to `level` (0-255) if it differs, and puts its slider at 255 minus the level
  /// read back.
  void setChannelLevel(int channel, int level);
  /// The channel's level (0-255) as its device last reported it; 0 for no such channel.
  int channelLevel(int channel) const;
  void TrackBar2Change(QObject* sender);
  /// Reads the channel's volume back from its device (which may have changed it by itself, as the
  /// engine does when it follows an envelope) and puts the slider there.
  void showChannelLevel(int channel);

 private:
  VolumeChannelsContext context_;
};

}  // namespace korbix
