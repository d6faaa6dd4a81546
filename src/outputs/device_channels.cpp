#include "outputs/device_channels.h"

#include <alsa/asoundlib.h>
#include <portaudio.h>
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace korbix {

namespace {

// Long enough for a server that is up, however loaded the machine; a server that does not answer
// in this time leaves the device at what PortAudio says.
constexpr auto kServerWait = std::chrono::seconds(2);
constexpr int kPollMilliseconds = 50;

std::string stringAt(snd_config_t* node, const char* key) {
  snd_config_t* found = nullptr;
  const char* text = nullptr;
  if (snd_config_search(node, key, &found) < 0 || snd_config_get_string(found, &text) < 0 || !text) return {};
  return text;
}

/// One question to a PulseAudio server on a main loop of its own, given up after kServerWait.
class PulseQuestion {
 public:
  PulseQuestion() : loop_(pa_mainloop_new()) {
    if (!loop_) return;
    context_ = pa_context_new(pa_mainloop_get_api(loop_), "Korbix");
    // A server that is not running is not started for a question.
    if (context_ && pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      pa_context_unref(context_);
      context_ = nullptr;
    }
  }
  ~PulseQuestion() {
    if (context_) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    if (loop_) pa_mainloop_free(loop_);
  }
  PulseQuestion(const PulseQuestion&) = delete;
  PulseQuestion& operator=(const PulseQuestion&) = delete;

  /// Runs the loop until `done` says so; false when the server failed or the time ran out.
  template <typename Done>
  bool runUntil(Done done) {
    if (!context_) return false;
    const auto deadline = std::chrono::steady_clock::now() + kServerWait;
    while (!done()) {
      const pa_context_state_t state = pa_context_get_state(context_);
      if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) return false;
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (pa_mainloop_prepare(loop_, kPollMilliseconds * 1000) < 0 || pa_mainloop_poll(loop_) < 0 ||
          pa_mainloop_dispatch(loop_) < 0)
        return false;
    }
    return true;
  }

  pa_context* context() const { return context_; }

 private:
  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
};

struct SinkAnswer {
  bool done = false;
  std::optional<int> channels;
};

void takeSinkInfo(pa_context*, const pa_sink_info* info, int last, void* user) {
  auto* answer = static_cast<SinkAnswer*>(user);
  if (info) answer->channels = info->sample_spec.channels;
  if (last) answer->done = true;
}

}  // namespace

std::optional<std::string> pulseSinkOfAlsaPcm(const std::string& pcmName) {
  if (snd_config_update() < 0 || !snd_config) return std::nullopt;
  snd_config_t* definition = nullptr;
  // The definition with its arguments filled in (as "pulse" takes its DEVICE), a copy of our own.
  if (snd_config_search_definition(snd_config, "pcm", pcmName.c_str(), &definition) < 0) return std::nullopt;
  const std::unique_ptr<snd_config_t, int (*)(snd_config_t*)> owned(definition, snd_config_delete);
  if (stringAt(definition, "type") != "pulse") return std::nullopt;
  return stringAt(definition, "device");
}

std::optional<int> pulseSinkChannels(const std::string& sink) {
  PulseQuestion question;
  if (!question.runUntil([&] { return pa_context_get_state(question.context()) == PA_CONTEXT_READY; }))
    return std::nullopt;
  SinkAnswer answer;
  pa_operation* asked = pa_context_get_sink_info_by_name(
      question.context(), sink.empty() ? "@DEFAULT_SINK@" : sink.c_str(), takeSinkInfo, &answer);
  if (!asked) return std::nullopt;
  const bool answered = question.runUntil([&] { return answer.done; });
  pa_operation_unref(asked);
  return answered ? answer.channels : std::nullopt;
}

int playableOutputChannels(int deviceIndex) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(deviceIndex);
  if (!info) return 0;
  const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
  if (!api || api->type != paALSA || !info->name) return info->maxOutputChannels;
  const std::optional<std::string> sink = pulseSinkOfAlsaPcm(info->name);
  if (!sink) return info->maxOutputChannels;
  const std::optional<int> channels = pulseSinkChannels(*sink);
  return channels ? *channels : info->maxOutputChannels;
}

}  // namespace korbix
