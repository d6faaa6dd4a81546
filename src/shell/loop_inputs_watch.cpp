#include "shell/loop_inputs_watch.h"

#include "drives/cd_device.h"
#include "engine/audio_engine.h"
#include "widgets/controls.h"

namespace korbix {

LoopInputsWatch::LoopInputsWatch(const AudioEngine& engine, std::array<CdDevice*, 2> drives,
                                 const StatusPanels& panels)
    : engine_(engine), drives_(drives), panels_(panels), noted_(look()) {}

std::optional<int64_t> LoopInputsWatch::dueMs(int64_t nowMs) const {
  if (look() == noted_) return std::nullopt;
  return nowMs + 1;
}

LoopInputsWatch::Inputs LoopInputsWatch::look() const {
  Inputs now;
  for (int voice = 0; voice < AudioEngine::kVoices; ++voice) {
    const AudioEngine::VoiceStatus status = engine_.status(voice);
    const std::optional<SampleFrames> late = engine_.armedStartLateness(voice);
    now.voices[voice] = {status.frame.count(), status.playing, engine_.armHolds(voice),
                         late ? std::optional<int64_t>(late->count()) : std::nullopt,
                         engine_.voiceStartedAt(voice).count()};
  }
  for (int channel = 0; channel < 3; ++channel) now.volumeWords[channel] = engine_.volumeWord(channel);
  for (int drive = 0; drive < 2; ++drive) {
    if (drives_[drive] != nullptr) now.media[drive] = drives_[drive]->mediaPresent().value_or(false);
  }
  for (int panel = 0; panel < 2; ++panel) now.texts[panel] = panels_.panelText(panel);
  return now;
}

}  // namespace korbix
