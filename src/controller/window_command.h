#pragma once

#include <QString>
#include <compare>
#include <optional>
#include <span>

namespace korbix {

/// What a key, a controller's button or a controller's fader asks of the window: each one is a thing
/// a control of the window does, so that neither the keys nor a controller can do what the window
/// could not. A new command (a deck's tempo, a held pitch bend) is a line here, one in the table of
/// window_command.cpp, and the window's handling of it.
enum class WindowCommand {
  Play,        // a deck's "PL"
  Pause,       // a deck's "II"
  Stop,        // a deck's "ST"
  OpenTray,    // a deck's "EJ"
  CloseTray,   // a deck's Shift+"EJ"
  PlaySet,     // the set from the selected line, as a double-click on it
  StopSet,     // "||-||"
  VolumeUp,    // a channel's slider one page up
  VolumeDown,  // and one page down
  ShowPage,    // one of the three pages
  Cue,         // a deck's "CUE" toggle (headphones)
  Record,      // "REC"
  PreListen,   // the selected line's transition on the headphones (Shift+F9)
  Volume,      // a channel's slider, put where a fader stands
  Crossfader,  // CD1's and CD2's sliders as a pair, one up as the other goes down
  TempoUp,     // a deck's tempo fader one page faster
  TempoDown,   // and one page slower
  TempoReset,  // a deck's tempo "0"
  TempoRange,  // a deck's tempo range switch
  KeyLock,     // a deck's "KL"
  BendUp,      // a deck faster while held
  BendDown,    // a deck slower while held
  Tempo,       // a deck's tempo fader, put where a fader stands
};

/// How a command is given. A press is a button's (a key's); the window acts on the press, and is
/// told of the release too, so a command held down (a pitch bend) needs no new kind. A level is a
/// fader's, a knob's or a wheel's.
enum class CommandKind { Press, Level };

/// What a command's `target` counts.
enum class TargetKind {
  None,     // 0 only
  Deck,     // 0 = CD1, 1 = CD2
  Channel,  // 0 = CD1, 1 = CD2, 2 = Master
  Page,     // 0 = CDPlayer, 1 = MixUp, 2 = CDLib
};

/// A command and what it acts on.
struct CommandTarget {
  WindowCommand command = WindowCommand::Play;
  int target = 0;

  auto operator<=>(const CommandTarget&) const = default;
};

/// One command's facts: its word in a bindings file, how it is given, what its target counts, and
/// whether its state goes back to a controller's LED.
struct CommandInfo {
  WindowCommand command;
  const char* word;
  CommandKind kind;
  TargetKind targets;
  bool lamp;
};

/// Every command, in the order of the enum.
std::span<const CommandInfo> commandTable();
const CommandInfo& commandInfo(WindowCommand command);

/// How many targets a command has: 1, 2 or 3.
int targetCount(WindowCommand command);
/// A target's word in a bindings file ("cd1", "master", "mixup"); empty for a command without one.
QString targetWord(const CommandTarget& target);

/// The command and target of the words of a bindings file ("play cd1", "set-stop"); nothing for
/// words that name none, or a target the command does not have.
std::optional<CommandTarget> commandOfWords(const QString& command, const QString& target);

/// "CD1 play", "Master volume", "the set: stop": what the status bar calls a command.
QString commandCaption(const CommandTarget& target);

}  // namespace korbix
