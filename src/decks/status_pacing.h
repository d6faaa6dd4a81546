#pragma once

#include <cstdint>

namespace korbix {

class Ticker;

// How long the texts of the status bar stand. Timer1 counts its ticks in its Tag: the deck refresh
// adds one on every tick and blanks both panels on four ticks of every eight (only at its one-second
// interval); whoever shows a text sets the Tag to where the count lets that text stand, and the set
// player shows its played time when the count has come far enough. Every use of the Tag is here.
namespace status_pacing {

/// A tick of the deck refresh: counts it, and says whether this tick blanks the panels.
bool countTickBlanksPanels(Ticker& timer1);

/// A text shown now stands through the next four ticks.
void holdForFourTicks(Ticker& timer1);
/// "Thanx." after a disc arrived: the count starts again from nothing.
void restartCount(Ticker& timer1);

// The set player, whose ticks come every half second.

/// The played time is due once the count has passed 20 ticks.
bool playedTimeDue(const Ticker& timer1);
/// The next played time comes 11 ticks after this one.
void afterPlayedTime(Ticker& timer1);
/// The start's accuracy stands 81 ticks.
void afterAccuracy(Ticker& timer1);
/// The set's outcome is blanked on the second tick.
void afterSetEnd(Ticker& timer1);

}  // namespace status_pacing

}  // namespace korbix
