#pragma once

namespace korbix {

/// "Let pending events run": the one call by which a long loop on the user-interface thread (the set
/// player, the disk change prompt, the timing probe) yields, so that timers, buttons and even modal
/// boxes run nested inside it.
class Pump {
 public:
  virtual ~Pump() = default;
  virtual void letEventsRun() = 0;
  /// The same, but back within about a millisecond when nothing happens: for a loop that must act
  /// on a drive's position itself, on time (a transition whose next drive could not be armed).
  virtual void letEventsRunPromptly() { letEventsRun(); }
  /// The same, for a loop whose next pass has nothing new to do or show until an event comes (a
  /// tick of Timer1, a click): back at the next event, or after a long heartbeat.
  virtual void letEventsRunAtRest() { letEventsRun(); }
};

/// Processes Qt events; when none are pending it waits for the next one, or for a heartbeat, so that
/// a polling loop neither spins a core nor stalls. The transitions and fades of a set are timed by
/// the audio engine, so the plain heartbeat is slow; letEventsRunPromptly keeps the 1 ms one, and
/// letEventsRunAtRest wakes a loop a few times a second only, for its events.
class RealPump final : public Pump {
 public:
  RealPump();
  ~RealPump() override;
  void letEventsRun() override;
  void letEventsRunPromptly() override;
  void letEventsRunAtRest() override;

 private:
  static void run(int heartbeatMs);
};

}  // namespace korbix
