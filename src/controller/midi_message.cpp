/*
 * Turns raw channel messages into a control and its value, and a control back into the message
 * that drives its LED or the text that names it, keeping no state between calls.
 */
#include "controller/midi_message.h"

namespace korbix {

namespace {

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kLedOn = 127;

}  // namespace

std::optional<MidiEvent> parseMidi(const uint8_t* bytes, size_t size) {
  // Checked before any byte is read, so empty input is refused here, as are two-byte messages such
  // as program change.
  if (size < 3) return std::nullopt;
  const uint8_t status = bytes[0] & 0xF0;
  const auto channel = static_cast<uint8_t>(bytes[0] & 0x0F);
  // Clearing the top bit keeps each data byte within 0-127, so a pitch bend cannot pass 16383.
  const uint8_t data1 = bytes[1] & 0x7F;
  const uint8_t data2 = bytes[2] & 0x7F;
  switch (status) {
    case kNoteOff:
      return MidiEvent{{MidiKind::Note, channel, data1}, 0};
    // Velocity 0 gives the same event as a note off.
    case kNoteOn:
      return MidiEvent{{MidiKind::Note, channel, data1}, data2};
    case kControlChange:
      return MidiEvent{{MidiKind::ControlChange, channel, data1}, data2};
    // Bytes E0 00 40 give 64 << 7 | 0 = 8192, the centre.
    case kPitchBend:
      // The low seven bits come first.
      return MidiEvent{{MidiKind::PitchBend, channel, 0}, (data2 << 7) | data1};
    default:
      return std::nullopt;
  }
}

std::optional<MidiBytes> ledMessage(const MidiControl& control, bool on) {
  const uint8_t value = on ? kLedOn : 0;
  // A note on with velocity 0 rather than a note off: every controller takes it, and a run of LED
  // messages keeps one status byte.
  switch (control.kind) {
    case MidiKind::Note:
      // The channel must be 0-15, or it would spill into the status bits.
      return MidiBytes{{static_cast<uint8_t>(kNoteOn | control.channel), control.number, value}, 3};
    case MidiKind::ControlChange:
      return MidiBytes{{static_cast<uint8_t>(kControlChange | control.channel), control.number, value}, 3};
    case MidiKind::PitchBend:
      return std::nullopt;
  }
  return std::nullopt;
}

QString describe(const MidiControl& control) {
  // Stored channels 0-15 read as 1-16.
  const int channel = control.channel + 1;
  switch (control.kind) {
    case MidiKind::Note:
      return QStringLiteral("note %1 on channel %2").arg(control.number).arg(channel);
    case MidiKind::ControlChange:
      return QStringLiteral("controller %1 on channel %2").arg(control.number).arg(channel);
    case MidiKind::PitchBend:
      return QStringLiteral("pitch bend on channel %1").arg(channel);
  }
  return {};
}

}  // namespace korbix
