#pragma once

#include <memory>

#include "set/set_playback.h"

namespace korbix {

class SetPlayer;
class StatusPanels;
class Ticker;
class TransitionPreview;
class tSetMix;

/// The marker boxes' Enter with headphones: the transition played by the pre-listen, and what came of
/// it in status panel 1, held there for four ticks of the deck refresh (which blanks it otherwise
/// within a second) unless a set runs, whose player paces the panel itself.
class HeadphonePreListen final : public TransitionPreListen {
 public:
  /// Everything outlives this. `set` is the window's set, null until the window has made it.
  HeadphonePreListen(TransitionPreview& preview, const std::unique_ptr<tSetMix>& set, const SetPlayer& player,
                     StatusPanels& status, Ticker& timer1)
      : preview_(preview), set_(set), player_(player), status_(status), timer1_(timer1) {}

  void preListen(int32_t index, CdFrames fromFrame) override;

 private:
  TransitionPreview& preview_;
  const std::unique_ptr<tSetMix>& set_;
  const SetPlayer& player_;
  StatusPanels& status_;
  Ticker& timer1_;
};

}  // namespace korbix
