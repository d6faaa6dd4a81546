#pragma once

#include <cstdint>
#include <functional>

namespace korbix {

/// The main window's timer `Timer1`: an interval, an enabled state, a `Tag` counter that its tick
/// handler and the set player share, and the tick callback. The real one wraps a QTimer; the
/// simulated one fires on the simulated clock.
///
/// A tick never re-enters its own callback: while the callback runs (for example a refresh that lets
/// events run), further ticks of this timer are dropped, as a QTimer does.
class Ticker {
 public:
  virtual ~Ticker() = default;

  virtual int interval() const = 0;
  virtual void setInterval(int ms) = 0;
  virtual bool enabled() const = 0;
  virtual void setEnabled(bool on) = 0;

  int32_t tag() const { return tag_; }
  void setTag(int32_t tag) { tag_ = tag; }

  void setOnTick(std::function<void()> onTick) { onTick_ = std::move(onTick); }

 protected:
  /// Called by the implementations when the timer fires.
  void fire();

 private:
  std::function<void()> onTick_;
  int32_t tag_ = 0;
  bool inTick_ = false;
};

}  // namespace korbix
