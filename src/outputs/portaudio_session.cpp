/*
 * Ties PortAudio's start and end to an object's lifetime and lists the outputs with two or more
 * channels. The constructor's result, kept in ok_, decides whether the destructor terminates.
 * Listing opens a session of its own, so a caller needs none.
 */
#include "outputs/portaudio_session.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <portaudio.h>

#include <mutex>

namespace korbix {

namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
void ignoreJackMessage(const char*) {}

void silenceSoundLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    snd_lib_error_set_handler(ignoreAlsaError);
    // PortAudio brings libjack along; it is looked up rather than linked, so that a PortAudio built
    // without JACK needs nothing more.
    using SetHandler = void (*)(void (*)(const char*));
    for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
      if (auto set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, name))) set(ignoreJackMessage);
    }
  });
}

}  // namespace

PortAudioSession::PortAudioSession() {
  silenceSoundLibraries();
  const PaError error = Pa_Initialize();
  ok_ = error == paNoError;
  if (!ok_) error_ = Pa_GetErrorText(error);
}

PortAudioSession::~PortAudioSession() {
  // A failed Pa_Initialize() must not be matched by a Pa_Terminate().
  if (ok_) Pa_Terminate();
}

std::vector<SoundDevice> listSoundDevices() {
  PortAudioSession session;
  std::vector<SoundDevice> devices;
  if (!session.ok()) return devices;
  // Without a default device this is paNoDevice, a negative value that no i equals.
  const PaDeviceIndex defaultDevice = Pa_GetDefaultOutputDevice();
  for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (!info || info->maxOutputChannels < 2) continue;
    const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
    // The strings are copied because PortAudio's own may go when the session ends. The index is
    // PortAudio's, not the position in the list: if device 0 is mono, the first entry may hold 1.
    devices.push_back(SoundDevice{i, info->name ? info->name : "", api && api->name ? api->name : "",
                                  info->maxOutputChannels, info->defaultSampleRate, i == defaultDevice});
  }
  return devices;
}

}  // namespace korbix
