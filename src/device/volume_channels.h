#pragma once

#include <QObject>
#include <array>
#include <cstdint>

namespace korbix {

class AuxMixer;
class TmainForm;
class TrackBar;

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

/// The three sliders and the channels behind them.
class VolumeChannels {
 public:
  explicit VolumeChannels(TmainForm& form);
  void bindVolumeChannel(int channel, const AuxVolume& record, TrackBar* slider);
  void setChannelVolume(tVolumeChannel& channel, uint32_t word);
  /// Sets the channel to `level` (0-255) if it differs, and puts its slider at 255 minus the level
  /// read back.
  void setChannelLevel(int channel, int level);
  void TrackBar2Change(QObject* sender);

 private:
  TmainForm& form_;
};

}  // namespace korbix
