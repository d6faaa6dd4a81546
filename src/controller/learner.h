#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "controller/binding.h"

namespace korbix {

/// Learn mode's part for the control of the window the user touched last: the first control of a
/// controller that can give its command is bound to it, and what that control sends next tells
/// whether it is a 14-bit fader (its fine half follows) or an encoder (it sends the same step over
/// and over, where a fader never repeats itself). Another control moved before the user touches
/// the next one in the window takes the binding over: the user picked the wrong one.
class Learner {
 public:
  /// An encoder shows itself by this many equal values in a row.
  static constexpr int kRepeatsOfAnEncoder = 3;

  /// The binding a message makes, and the controller it is for; or why the message cannot be bound
  /// (empty when it is simply not a control's press or move, such as a button let go).
  struct Outcome {
    std::optional<Binding> binding;
    /// The binding this one replaces, made earlier for the same touch.
    std::optional<Binding> replaced;
    QString refusal;
  };

  /// The user touched the control of the window that gives `target`.
  void touch(const CommandTarget& target);
  void forget();
  std::optional<CommandTarget> target() const { return target_; }
  /// The controller of the binding made for the touch, empty before one is made.
  const QString& controller() const { return controller_; }

  /// A message of `controller` while learning.
  Outcome offer(const QString& controller, const MidiEvent& event);

 private:
  Outcome bindNew(const QString& controller, const MidiEvent& event);
  Outcome refine(const MidiEvent& event);
  bool sameControl(const QString& controller, const MidiControl& control) const;

  std::optional<CommandTarget> target_;
  QString controller_;
  std::optional<Binding> made_;
  /// The values the bound control sent since, to tell an encoder.
  std::vector<int> values_;
};

/// The encoder mode that the values an encoder sent point to; nothing when they are no encoder's.
std::optional<BindingMode> encoderModeOf(const std::vector<int>& values);

}  // namespace korbix
