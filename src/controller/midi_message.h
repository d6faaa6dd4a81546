#pragma once

#include <QString>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace korbix {

/// The kinds of channel message a controller's buttons, faders and wheels send.
enum class MidiKind : uint8_t {
  Note,           // note on and note off: buttons and pads
  ControlChange,  // faders, knobs, encoders, and the buttons of some controllers
  PitchBend,      // 14 bits in one message: some controllers' pitch faders and crossfaders
};

/// One physical control of a controller as its messages name it: the kind, the channel (0-15) and
/// the note or controller number (0 for pitch bend, which has none).
struct MidiControl {
  MidiKind kind = MidiKind::Note;
  uint8_t channel = 0;
  uint8_t number = 0;

  auto operator<=>(const MidiControl&) const = default;
};

/// A channel message as it arrived: the control it comes from and its value. A note's value is its
/// velocity (0 for a note off); a control change's is 0-127, a pitch bend's 0-16383.
struct MidiEvent {
  MidiControl control;
  int value = 0;
};

/// Reads the bytes of one message. Nothing for what no control of a controller sends: system
/// messages, program changes, pressure, or a message cut short.
std::optional<MidiEvent> parseMidi(const uint8_t* bytes, size_t size);

/// The bytes that light (`on`) or darken an LED bound to `control`: the note or controller with 127
/// or 0, as controllers take it. Nothing for pitch bend, which drives no LED.
struct MidiBytes {
  uint8_t bytes[3] = {0, 0, 0};
  size_t size = 0;
};
std::optional<MidiBytes> ledMessage(const MidiControl& control, bool on);

/// "note 36 on channel 1", "controller 7 on channel 2", "pitch bend on channel 1": for the status bar.
QString describe(const MidiControl& control);

}  // namespace korbix
