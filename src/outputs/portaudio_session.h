#pragma once

#include <string>
#include <vector>

namespace korbix {

/// PortAudio, initialised for as long as this object lives (PortAudio counts nested sessions).
/// Before the first initialisation it installs silent error handlers for ALSA and JACK: probing a
/// machine without a sound card or without a JACK server otherwise prints dozens of lines on
/// stderr, none of which the user can act on.
/// Control thread only.
class PortAudioSession {
 public:
  PortAudioSession();
  ~PortAudioSession();
  PortAudioSession(const PortAudioSession&) = delete;
  PortAudioSession& operator=(const PortAudioSession&) = delete;

  bool ok() const { return ok_; }
  /// Why PortAudio could not start, when !ok().
  const std::string& error() const { return error_; }

 private:
  bool ok_ = false;
  std::string error_;
};

/// A sound output device as PortAudio lists it.
struct SoundDevice {
  int index = 0;
  std::string name;
  std::string hostApi;
  int outputChannels = 0;
  double defaultRate = 0;
  bool isDefault = false;
};

/// The devices that can play stereo, in PortAudio's order. Control thread only.
std::vector<SoundDevice> listSoundDevices();

}  // namespace korbix
