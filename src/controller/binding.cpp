/*
 * Decides which bindings of MIDI controls to window commands are valid, and keeps a mapping in
 * which a control has one meaning. A 14-bit controller binding occupies two controller numbers, so
 * bind and find both match through listensTo, which also counts the fine partner.
 */
#include "controller/binding.h"

#include <algorithm>

namespace korbix {

namespace {

// A 14-bit controller sends its coarse half on 0-31 and its fine half on the same number plus 32.
constexpr uint8_t kFineOffset = 32;

// A 14-bit binding on controller 7 answers to 7 and 39. Without a fine partner the optional is
// empty and equals no control.
bool listensTo(const Binding& binding, const MidiControl& control) {
  return binding.control == control || finePartner(binding) == control;
}

}  // namespace

bool isRelative(BindingMode mode) {
  return mode == BindingMode::Relative || mode == BindingMode::Relative64 || mode == BindingMode::RelativeSigned;
}

bool fits(const Binding& binding) {
  const bool press = commandInfo(binding.target.command).kind == CommandKind::Press;
  if (binding.target.target < 0 || binding.target.target >= targetCount(binding.target.command)) return false;
  if (binding.control.channel > 15 || binding.control.number > 127) return false;
  // Holds both ways: a press command needs Button mode, and Button mode needs a press command.
  if (press != (binding.mode == BindingMode::Button)) return false;
  switch (binding.control.kind) {
    case MidiKind::Note:
      return binding.mode == BindingMode::Button;
    // A pitch bend carries all 14 bits in one message and has no controller number, so the number
    // must be 0.
    case MidiKind::PitchBend:
      return binding.mode == BindingMode::Absolute14 && binding.control.number == 0;
    case MidiKind::ControlChange:
      // Number 31 is the last coarse half, with its partner at 63.
      return binding.mode != BindingMode::Absolute14 || binding.control.number < kFineOffset;
  }
  return false;
}

std::optional<MidiControl> finePartner(const Binding& binding) {
  if (binding.mode != BindingMode::Absolute14 || binding.control.kind != MidiKind::ControlChange) return std::nullopt;
  if (binding.control.number >= kFineOffset) return std::nullopt;
  return MidiControl{MidiKind::ControlChange, binding.control.channel,
                     static_cast<uint8_t>(binding.control.number + kFineOffset)};
}

void ControllerMapping::bind(const Binding& binding) {
  // Clashes are looked for from both sides: a plain binding of 39 drops a 14-bit one on 7, and a
  // 14-bit one on 7 drops whatever listens to 7 or 39.
  std::erase_if(bindings, [&binding](const Binding& old) {
    if (listensTo(old, binding.control)) return true;
    const std::optional<MidiControl> fine = finePartner(binding);
    return fine && listensTo(old, *fine);
  });
  bindings.push_back(binding);
}

void ControllerMapping::unbind(const MidiControl& control) {
  std::erase_if(bindings, [&control](const Binding& b) { return b.control == control; });
}

const Binding* ControllerMapping::find(const MidiControl& control) const {
  const auto found =
      std::find_if(bindings.begin(), bindings.end(), [&control](const Binding& b) { return listensTo(b, control); });
  // Points into the vector, so it holds only until the bindings next change.
  return found != bindings.end() ? &*found : nullptr;
}

}  // namespace korbix
