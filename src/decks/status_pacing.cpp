#include "decks/status_pacing.h"

#include "runtime/ticker.h"

namespace korbix::status_pacing {

namespace {

// The panels are blanked on the ticks whose new Tag has this bit clear (four of every eight), and
// only while the timer runs at its one-second interval (the set player paces them otherwise).
constexpr int32_t kClearPanelsBit = 4;
constexpr int kNormalIntervalMs = 1000;
// From this Tag on the next four ticks leave a text standing.
constexpr int32_t kTagTextStandsFourTicks = 3;
constexpr int32_t kTagPlayedTimeDue = 20;    // the played time shows once the Tag is above this
constexpr int32_t kTagAfterPlayedTime = 10;  // next played time 11 ticks later
constexpr int32_t kTagAfterAccuracy = -60;   // the accuracy text stays 81 ticks
constexpr int32_t kTagAfterEnd = -2;         // the end text is blanked on the second tick

}  // namespace

bool countTickBlanksPanels(Ticker& timer1) {
  // A signed counter that others set too; it wraps rather than overflows.
  const int32_t tag = static_cast<int32_t>(static_cast<uint32_t>(timer1.tag()) + 1u);
  timer1.setTag(tag);
  return timer1.interval() == kNormalIntervalMs && (tag & kClearPanelsBit) == 0;
}

void holdForFourTicks(Ticker& timer1) {
  timer1.setTag(kTagTextStandsFourTicks);
}

void restartCount(Ticker& timer1) {
  timer1.setTag(0);
}

bool playedTimeDue(const Ticker& timer1) {
  return timer1.tag() > kTagPlayedTimeDue;
}

void afterPlayedTime(Ticker& timer1) {
  timer1.setTag(kTagAfterPlayedTime);
}

void afterAccuracy(Ticker& timer1) {
  timer1.setTag(kTagAfterAccuracy);
}

void afterSetEnd(Ticker& timer1) {
  timer1.setTag(kTagAfterEnd);
}

}  // namespace korbix::status_pacing
