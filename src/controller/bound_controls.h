#pragma once

#include <array>
#include <map>
#include <optional>

#include "controller/binding.h"
#include "controller/soft_takeover.h"

namespace korbix {

class CommandSink;

/// One controller's bindings at work: each message of a bound control becomes its command. A button
/// gives a press when it goes down and a release when it comes up (a held note gives no second press);
/// a fader puts its target where it stands once it has taken it (soft takeover); a 14-bit fader moves
/// on its fine half, which completes the coarse one; an encoder moves its target from where it
/// stands. User-interface thread only.
class BoundControls {
 public:
  /// How far one step of an encoder moves its target: a step of a 7-bit fader.
  static constexpr double kEncoderStep = 1.0 / 127;

  explicit BoundControls(CommandSink& sink) : sink_(sink) {}

  const ControllerMapping& mapping() const { return mapping_; }
  /// Takes new bindings; every control starts again as if untouched.
  void setMapping(ControllerMapping mapping);
  /// Adds one binding (ControllerMapping::bind), starting its control afresh.
  void bind(const Binding& binding);
  void unbind(const MidiControl& control);
  void setCurve(CrossfaderCurve curve) { mapping_.curve = curve; }

  /// Acts on one message; false when no binding listens to its control.
  bool handle(const MidiEvent& event);

 private:
  struct ControlState {
    SoftTakeover takeover;
    /// The levels the fader last gave its targets (a crossfader's two), as they read back after.
    std::array<std::optional<double>, 2> given{};
    bool down = false;
    /// A 14-bit fader's last coarse half, whether it waits for its fine half, and whether the
    /// fader sends fine halves at all.
    int coarse = 0;
    bool coarseWaiting = false;
    bool fineSeen = false;
  };

  void pressButton(const Binding& binding, ControlState& state, int value);
  void readFourteenBits(const Binding& binding, ControlState& state, const MidiEvent& event);
  void moveTo(const Binding& binding, ControlState& state, double value);
  void moveBy(const Binding& binding, ControlState& state, int steps);
  /// The levels the binding's targets stand at now, and those it would give at `value`.
  std::array<double, 2> levelsNow(const Binding& binding) const;
  std::array<double, 2> levelsAt(const Binding& binding, double value) const;
  void setLevels(const Binding& binding, ControlState& state, const std::array<double, 2>& levels);
  int targetsOf(const Binding& binding) const;

  CommandSink& sink_;
  ControllerMapping mapping_;
  std::map<MidiControl, ControlState> states_;
};

/// The steps an encoder's value stands for in `mode` (positive: up); 0 for a mode that is no encoder's.
int encoderSteps(BindingMode mode, int value);

}  // namespace korbix
