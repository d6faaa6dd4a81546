#pragma once

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "controller/binding_text.h"
#include "controller/command_sink.h"
#include "controller/controllers.h"
#include "controller/midi_message.h"

namespace korbix::test {

/// The window as a controller's commands reach it: the presses it was given, in words ("play cd1
/// down"); three sliders of 255 steps, as the window's (what a fader gives is rounded to a step,
/// and every move is kept: "cd1 129"); and lamps the test switches on and off.
class FakeWindow final : public CommandSink {
 public:
  void press(const CommandTarget& target, bool down) override {
    presses.push_back(words(target) + (down ? " down" : " up"));
    if (onPress) onPress(target, down);
  }
  double level(const CommandTarget& target) const override {
    return static_cast<double>(levels[static_cast<size_t>(target.target)]) / 255;
  }
  void setLevel(const CommandTarget& target, double level) override {
    const int step = static_cast<int>(std::lround(level * 255));
    levels[static_cast<size_t>(target.target)] = step;
    moves.push_back(targetWord(target).toStdString() + " " + std::to_string(step));
  }
  bool lit(const CommandTarget& target) const override {
    const auto found = lamps.find(target);
    return found != lamps.end() && found->second;
  }

  static std::string words(const CommandTarget& target) {
    const QString target_ = targetWord(target);
    return std::string(commandInfo(target.command).word) + (target_.isEmpty() ? "" : " " + target_.toStdString());
  }

  std::vector<std::string> presses;
  std::vector<std::string> moves;
  std::array<int, 3> levels{0, 0, 0};
  std::map<CommandTarget, bool> lamps;
  std::function<void(const CommandTarget&, bool)> onPress;
};

/// A controller's outputs: every message sent, by controller, as hex bytes ("90 24 7f").
class RecordingOutput final : public ControllerOutput {
 public:
  void send(const QString& controller, const MidiBytes& message) override {
    std::string text;
    for (size_t i = 0; i < message.size; ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, i == 0 ? "%02x" : " %02x", message.bytes[i]);
      text += hex;
    }
    sent[controller.toStdString()].push_back(text);
  }
  std::map<std::string, std::vector<std::string>> sent;
};

/// The bytes of a message written as hex ("b0 07 40").
inline std::vector<uint8_t> bytesOf(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size() + 1; i += 3) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

/// The binding a line of a bindings file gives; the test fails on a line that gives none.
inline Binding bindingOf(const QString& line) {
  QString error;
  const std::optional<Binding> binding = parseBindingLine(line, error);
  if (!binding) throw std::runtime_error("not a binding: " + line.toStdString() + ": " + error.toStdString());
  return *binding;
}

inline std::vector<std::string> linesOf(const ControllerMapping& mapping) {
  std::vector<std::string> lines;
  for (const Binding& b : mapping.bindings) lines.push_back(bindingLine(b).toStdString());
  return lines;
}

}  // namespace korbix::test
