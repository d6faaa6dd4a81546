#pragma once

#include <vector>

#include "controller/midi_message.h"
#include "controller/window_command.h"

namespace korbix {

/// How a control's values are read.
enum class BindingMode {
  Button,          // a note or a controller: down while its value is above 0
  Absolute,        // a fader or knob: its value 0-127 is the level
  Absolute14,      // a fader of 14 bits: a controller 0-31 with its fine partner 32 higher, or a pitch bend
  Relative,        // an encoder or jog wheel counting in two's complement: 1 up, 127 down
  Relative64,      // an encoder counting from 64: 65 up, 63 down
  RelativeSigned,  // an encoder with a sign bit: 1 up, 65 down
};

bool isRelative(BindingMode mode);

/// One control of a controller bound to a command of the window.
struct Binding {
  MidiControl control;
  BindingMode mode = BindingMode::Button;
  CommandTarget target;

  bool operator==(const Binding&) const = default;
};

/// Whether a control of this kind can be read in this mode, and the mode can give this command:
/// a note is only a button, a pitch bend only a 14-bit fader, a fine partner only 0-31, and a
/// button gives only what a press gives, a fader only what a level gives.
bool fits(const Binding& binding);

/// The fine half of a 14-bit controller binding (its number plus 32); nothing for any other binding.
std::optional<MidiControl> finePartner(const Binding& binding);

/// How a crossfader shares the two decks' volume between them.
enum class CrossfaderCurve {
  Smooth,  // the sum of the two powers stays the same: no dip or bump in the middle
  Linear,  // the two gains add up to one: quieter in the middle, as an uncorrelated mix adds up
  Cut,     // both at full but for the last twentieth of each end: for cutting one in and out
};

/// One controller's bindings and its crossfader's curve.
struct ControllerMapping {
  std::vector<Binding> bindings;
  CrossfaderCurve curve = CrossfaderCurve::Smooth;

  /// Adds `binding`, and drops every earlier binding of its control (and of its fine partner), so
  /// that a control does one thing.
  void bind(const Binding& binding);
  /// Drops the binding of `control`.
  void unbind(const MidiControl& control);
  /// The binding a message of `control` belongs to: its own, or the 14-bit one whose fine partner it is.
  const Binding* find(const MidiControl& control) const;

  bool operator==(const ControllerMapping&) const = default;
};

}  // namespace korbix
