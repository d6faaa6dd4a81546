#pragma once

#include "controller/window_command.h"

namespace korbix {

/// Where a controller's commands go: the window, which does for each what its control does. User-
/// interface thread only.
class CommandSink {
 public:
  virtual ~CommandSink() = default;

  /// A button bound to a press command went down or (`down` false) up.
  virtual void press(const CommandTarget& target, bool down) = 0;
  /// A level command's target now, 0 to 1 of its travel (a channel's slider: its level).
  virtual double level(const CommandTarget& target) const = 0;
  /// Puts a level command's target at `level`, 0 to 1.
  virtual void setLevel(const CommandTarget& target, double level) = 0;
  /// Whether what a lamp command shows is on: the deck plays, is paused, is cued; the set plays;
  /// REC records.
  virtual bool lit(const CommandTarget& target) const = 0;
};

}  // namespace korbix
