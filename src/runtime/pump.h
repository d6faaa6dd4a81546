#pragma once

namespace korbix {

/// "Let pending events run": the one call by which a long loop on the user-interface thread (the set
/// player, the disk change prompt, the timing probe) yields, so that timers, buttons and even modal
/// boxes run nested inside it.
class Pump {
 public:
  virtual ~Pump() = default;
  virtual void letEventsRun() = 0;
};

/// Processes Qt events; when none are pending it waits for the next one, with a 1 ms heartbeat so
/// that a loop polling a drive reacts within about a millisecond without spinning a core.
class RealPump final : public Pump {
 public:
  RealPump();
  ~RealPump() override;
  void letEventsRun() override;
};

}  // namespace korbix
