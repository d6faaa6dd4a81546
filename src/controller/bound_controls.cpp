#include "controller/bound_controls.h"

#include <algorithm>
#include <cmath>

#include "controller/command_sink.h"
#include "controller/crossfader.h"

namespace korbix {

namespace {

constexpr double kMax7 = 127;
constexpr double kMax14 = 16383;
// Levels read back from the window are whole steps of a slider; anything closer than this is the
// same level.
constexpr double kSameLevel = 1e-6;

bool isCrossfader(const Binding& binding) {
  return binding.target.command == WindowCommand::Crossfader;
}

/// The channel slider a crossfader moves for each of its halves.
CommandTarget crossfaderHalf(int deck) {
  return {WindowCommand::Volume, deck};
}

}  // namespace

int encoderSteps(BindingMode mode, int value) {
  switch (mode) {
    case BindingMode::Relative:
      return value < 64 ? value : value - 128;
    case BindingMode::Relative64:
      return value - 64;
    case BindingMode::RelativeSigned:
      return (value & 0x40) != 0 ? -(value & 0x3F) : value & 0x3F;
    default:
      return 0;
  }
}

void BoundControls::setMapping(ControllerMapping mapping) {
  mapping_ = std::move(mapping);
  states_.clear();
}

void BoundControls::bind(const Binding& binding) {
  mapping_.bind(binding);
  states_.erase(binding.control);
}

void BoundControls::unbind(const MidiControl& control) {
  mapping_.unbind(control);
  states_.erase(control);
}

bool BoundControls::handle(const MidiEvent& event) {
  const Binding* found = mapping_.find(event.control);
  if (found == nullptr) return false;
  const Binding binding = *found;  // the command may change the bindings
  ControlState& state = states_[binding.control];
  switch (binding.mode) {
    case BindingMode::Button:
      pressButton(binding, state, event.value);
      break;
    case BindingMode::Absolute:
      moveTo(binding, state, event.value / kMax7);
      break;
    case BindingMode::Absolute14:
      readFourteenBits(binding, state, event);
      break;
    case BindingMode::Relative:
    case BindingMode::Relative64:
    case BindingMode::RelativeSigned:
      moveBy(binding, state, encoderSteps(binding.mode, event.value));
      break;
  }
  return true;
}

void BoundControls::pressButton(const Binding& binding, ControlState& state, int value) {
  // A controller that repeats a held note, or a knob bound as a button, presses once until it is
  // let go.
  const bool down = value > 0;
  if (down == state.down) return;
  state.down = down;
  sink_.press(binding.target, down);
}

void BoundControls::readFourteenBits(const Binding& binding, ControlState& state, const MidiEvent& event) {
  if (event.control.kind == MidiKind::PitchBend) {
    moveTo(binding, state, event.value / kMax14);
    return;
  }
  if (event.control == binding.control) {
    // Until the fader has sent a fine half it may be one that sends none: its coarse half moves it
    // at once. After that the coarse half waits for its fine one, so that the two make one move;
    // one that came without its fine half goes as it is when the next coarse half comes.
    if (state.coarseWaiting) moveTo(binding, state, (state.coarse << 7) / kMax14);
    state.coarse = event.value;
    state.coarseWaiting = state.fineSeen;
    if (!state.fineSeen) moveTo(binding, state, (state.coarse << 7) / kMax14);
    return;
  }
  // The fine half completes the coarse half before it, or the last one (a fader may send its fine
  // half alone while its coarse half stays).
  state.fineSeen = true;
  state.coarseWaiting = false;
  moveTo(binding, state, ((state.coarse << 7) | event.value) / kMax14);
}

int BoundControls::targetsOf(const Binding& binding) const {
  return isCrossfader(binding) ? 2 : 1;
}

std::array<double, 2> BoundControls::levelsNow(const Binding& binding) const {
  if (isCrossfader(binding)) return {sink_.level(crossfaderHalf(0)), sink_.level(crossfaderHalf(1))};
  return {sink_.level(binding.target), 0};
}

std::array<double, 2> BoundControls::levelsAt(const Binding& binding, double value) const {
  if (isCrossfader(binding)) return crossfaderLevels(mapping_.curve, value);
  return {std::clamp(value, 0.0, 1.0), 0};
}

void BoundControls::setLevels(const Binding& binding, ControlState& state, const std::array<double, 2>& levels) {
  if (isCrossfader(binding)) {
    for (int deck = 0; deck < 2; ++deck) {
      sink_.setLevel(crossfaderHalf(deck), levels[deck]);
      state.given[deck] = sink_.level(crossfaderHalf(deck));
    }
    return;
  }
  sink_.setLevel(binding.target, levels[0]);
  state.given[0] = sink_.level(binding.target);
}

void BoundControls::moveTo(const Binding& binding, ControlState& state, double value) {
  const std::array<double, 2> now = levelsNow(binding);
  const std::array<double, 2> wanted = levelsAt(binding, value);
  bool untouched = true;
  double distance = 0;
  for (int i = 0; i < targetsOf(binding); ++i) {
    if (state.given[i] && std::abs(*state.given[i] - now[i]) > kSameLevel) untouched = false;
    distance = std::max(distance, std::abs(wanted[i] - now[i]));
  }
  const double standsAt = isCrossfader(binding) ? crossfaderPositionOf(mapping_.curve, now) : now[0];
  if (state.takeover.follow(value, distance, standsAt, untouched)) setLevels(binding, state, wanted);
}

void BoundControls::moveBy(const Binding& binding, ControlState& state, int steps) {
  if (steps == 0) return;
  const std::array<double, 2> now = levelsNow(binding);
  // An encoder has no place of its own: it moves on from where its target stands.
  const double from = isCrossfader(binding) ? crossfaderPositionOf(mapping_.curve, now) : now[0];
  const double to = std::clamp(from + steps * kEncoderStep, 0.0, 1.0);
  setLevels(binding, state, levelsAt(binding, to));
}

}  // namespace korbix
