#pragma once

#include <array>

class QLabel;
class QSlider;

namespace korbix {

class AudioEngine;
class SpeedButton;
class TmainForm;

/// The headphone cue's controls, made only when the cue bus reaches an output: a "CUE" toggle on
/// each deck's button panel that sends the deck to the headphones (before its channel volume), and
/// under the volume sliders the cue/master blend and the cue level. User-interface thread only.
class CueControls {
 public:
  /// Blend and level in hundredths.
  static constexpr int kSteps = 100;

  CueControls(TmainForm& form, AudioEngine& engine);

  /// CD1's and CD2's "CUE" toggles.
  std::array<SpeedButton*, 2> toggles{};
  /// 0: the decks sent alone; kSteps: the master alone.
  QSlider* blend = nullptr;
  /// 0 to kSteps: the headphones' volume.
  QSlider* level = nullptr;
  QLabel* caption = nullptr;

 private:
  void sendMix();

  AudioEngine& engine_;
};

}  // namespace korbix
