#include "controller/learner.h"

#include <QCoreApplication>

#include <algorithm>

namespace korbix {

namespace {

// How many of the bound control's last values are kept to tell an encoder by.
constexpr size_t kValuesKept = 16;

bool within(int value, int low, int high) {
  return value >= low && value <= high;
}

/// Whether `values` hold `count` equal values in a row.
bool repeats(const std::vector<int>& values, int count) {
  int run = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    run = i > 0 && values[i] == values[i - 1] ? run + 1 : 1;
    if (run >= count) return true;
  }
  return false;
}

}  // namespace

std::optional<BindingMode> encoderModeOf(const std::vector<int>& values) {
  if (!repeats(values, Learner::kRepeatsOfAnEncoder)) return std::nullopt;
  // A step of up to 15 a message, the way each encoding writes it: two's complement 1 / 127, from 64
  // 65 / 63, with a sign bit 1 / 65.
  bool up = false, downFrom128 = false, upFrom64 = false, downFrom64 = false;
  for (int v : values) {
    if (within(v, 1, 15)) {
      up = true;
    } else if (within(v, 113, 127)) {
      downFrom128 = true;
    } else if (within(v, 65, 79)) {
      upFrom64 = true;
    } else if (within(v, 49, 63)) {
      downFrom64 = true;
    } else {
      return std::nullopt;
    }
  }
  if (downFrom128 && !upFrom64 && !downFrom64) return BindingMode::Relative;
  if (downFrom64 && !up && !downFrom128) return BindingMode::Relative64;
  if (up && upFrom64 && !downFrom128 && !downFrom64) return BindingMode::RelativeSigned;
  // Turned one way only: 1 is most often two's complement, 65 most often counted from 64.
  if (up && !upFrom64 && !downFrom128 && !downFrom64) return BindingMode::Relative;
  if (upFrom64 && !up && !downFrom128 && !downFrom64) return BindingMode::Relative64;
  return std::nullopt;
}

void Learner::touch(const CommandTarget& target) {
  target_ = target;
  controller_.clear();
  made_.reset();
  values_.clear();
}

void Learner::forget() {
  target_.reset();
  controller_.clear();
  made_.reset();
  values_.clear();
}

bool Learner::sameControl(const QString& controller, const MidiControl& control) const {
  if (!made_ || controller != controller_) return false;
  if (made_->control == control) return true;
  // The fine half of a 14-bit fader whose coarse half was bound.
  const Binding asFourteenBits{made_->control, BindingMode::Absolute14, made_->target};
  return made_->mode != BindingMode::Button && finePartner(asFourteenBits) == control;
}

Learner::Outcome Learner::offer(const QString& controller, const MidiEvent& event) {
  if (!target_) return {};
  if (sameControl(controller, event.control)) return refine(event);
  return bindNew(controller, event);
}

Learner::Outcome Learner::bindNew(const QString& controller, const MidiEvent& event) {
  const bool press = commandInfo(target_->command).kind == CommandKind::Press;
  const QString what = commandCaption(*target_);
  Binding binding{event.control, BindingMode::Button, *target_};
  if (press) {
    if (event.control.kind == MidiKind::PitchBend)
      return {std::nullopt, std::nullopt,
              QCoreApplication::translate("korbix::Controllers", "%1 needs a button").arg(what)};
    if (event.value == 0) return {};  // a button let go
  } else if (event.control.kind == MidiKind::Note) {
    if (event.value == 0) return {};
    return {
        std::nullopt, std::nullopt,
        QCoreApplication::translate("korbix::Controllers", "%1 needs a fader, a knob or a wheel").arg(what)};
  } else {
    binding.mode = event.control.kind == MidiKind::PitchBend ? BindingMode::Absolute14 : BindingMode::Absolute;
  }
  Outcome outcome{binding, made_, {}};
  made_ = binding;
  controller_ = controller;
  values_.assign(1, event.value);
  return outcome;
}

Learner::Outcome Learner::refine(const MidiEvent& event) {
  if (made_->mode == BindingMode::Button || made_->control.kind != MidiKind::ControlChange) return {};
  Binding refined = *made_;
  if (event.control != made_->control) {
    refined.mode = BindingMode::Absolute14;  // its fine half came
  } else if (made_->mode != BindingMode::Absolute14) {
    values_.push_back(event.value);
    if (values_.size() > kValuesKept) values_.erase(values_.begin());
    refined.mode = encoderModeOf(values_).value_or(BindingMode::Absolute);
  }
  if (refined == *made_) return {};
  Outcome outcome{refined, made_, {}};
  made_ = refined;
  return outcome;
}

}  // namespace korbix
