/*
 * Keeps one constant table of the window's commands and answers from it in both directions: from a
 * command to its facts, words and caption, and from a pair of words back to a command and target.
 * The enum's value is the index into the table, and a target number is the index into the word and
 * name arrays. Lookups by number do no range check, so callers pass targets below targetCount();
 * commandOfWords() yields only such targets.
 */
#include "controller/window_command.h"

#include <array>

namespace korbix {

namespace {

using enum WindowCommand;
using enum CommandKind;
using enum TargetKind;

// A new command takes a row at its enum position and a larger array size. A row left out at the
// end would be value-initialized to command 0, which the order check below rejects.
constexpr std::array<CommandInfo, 23> kCommands{{
    {Play, "play", Press, Deck, true},
    {Pause, "pause", Press, Deck, true},
    {Stop, "stop", Press, Deck, false},
    {OpenTray, "eject", Press, Deck, false},
    {CloseTray, "close-tray", Press, Deck, false},
    {PlaySet, "set-play", Press, None, true},
    {StopSet, "set-stop", Press, None, false},
    {VolumeUp, "louder", Press, Channel, false},
    {VolumeDown, "softer", Press, Channel, false},
    {ShowPage, "page", Press, Page, false},
    {Cue, "cue", Press, Deck, true},
    {Record, "rec", Press, None, true},
    {PreListen, "prelisten", Press, None, false},
    {Volume, "volume", Level, Channel, false},
    {Crossfader, "crossfader", Level, None, false},
    {TempoUp, "tempo-up", Press, Deck, false},
    {TempoDown, "tempo-down", Press, Deck, false},
    {TempoReset, "tempo-reset", Press, Deck, false},
    {TempoRange, "tempo-range", Press, Deck, false},
    {KeyLock, "key-lock", Press, Deck, true},
    {BendUp, "bend-up", Press, Deck, false},
    {BendDown, "bend-down", Press, Deck, false},
    {Tempo, "tempo", Level, Deck, false},
}};

constexpr bool inEnumOrder() {
  for (size_t i = 0; i < kCommands.size(); ++i)
    if (static_cast<size_t>(kCommands[i].command) != i) return false;
  return true;
}
static_assert(inEnumOrder(), "commandInfo() finds a command at its enum's index");

constexpr std::array<const char*, 3> kChannelWords{"cd1", "cd2", "master"};
constexpr std::array<const char*, 3> kPageWords{"cdplayer", "mixup", "cdlib"};
constexpr std::array<const char*, 3> kChannelNames{"CD1", "CD2", "Master"};
constexpr std::array<const char*, 3> kPageNames{"CDPlayer", "MixUp", "CDLib"};

// Decks share the channel words, since targets 0 and 1 mean CD1 and CD2 in both. None has no words
// and must be handled before the call.
const char* wordOf(TargetKind kind, int target) {
  return kind == Page ? kPageWords[target] : kChannelWords[target];
}

}  // namespace

std::span<const CommandInfo> commandTable() {
  return kCommands;
}

const CommandInfo& commandInfo(WindowCommand command) {
  return kCommands[static_cast<size_t>(command)];
}

int targetCount(WindowCommand command) {
  switch (commandInfo(command).targets) {
    case None:
      return 1;
    case Deck:
      return 2;
    case Channel:
    case Page:
      return 3;
  }
  return 1;
}

QString targetWord(const CommandTarget& target) {
  const TargetKind kind = commandInfo(target.command).targets;
  if (kind == None) return {};
  return QString::fromLatin1(wordOf(kind, target.target));
}

std::optional<CommandTarget> commandOfWords(const QString& command, const QString& target) {
  for (const CommandInfo& info : kCommands) {
    if (command != QLatin1String(info.word)) continue;
    if (info.targets == None) {
      if (!target.isEmpty()) return std::nullopt;
      return CommandTarget{info.command, 0};
    }
    // The count keeps a deck command from matching "master": "play cd2" gives target 1, while
    // "play master" tries only 0 and 1 and yields nothing.
    for (int t = 0; t < targetCount(info.command); ++t) {
      if (target == QLatin1String(wordOf(info.targets, t))) return CommandTarget{info.command, t};
    }
    return std::nullopt;
  }
  return std::nullopt;
}

QString commandCaption(const CommandTarget& target) {
  const CommandInfo& info = commandInfo(target.command);
  switch (target.command) {
    case PlaySet:
      return QStringLiteral("the set: play");
    case StopSet:
      return QStringLiteral("the set: stop");
    case Record:
      return QStringLiteral("REC");
    case PreListen:
      return QStringLiteral("pre-listen");
    case Crossfader:
      return QStringLiteral("crossfader");
    case ShowPage:
      return QStringLiteral("page %1").arg(QLatin1String(kPageNames[target.target]));
    case Cue:
      return QStringLiteral("CD%1 CUE").arg(target.target + 1);
    // What remains acts on a deck or channel, so kChannelNames fits. A new command with no target,
    // or with a page, needs its own case above.
    default:
      break;
  }
  // TempoUp on target 1 turns "tempo-up" into "tempo up" and reads "CD2 tempo up".
  const QString what = QString::fromLatin1(info.word).replace(u'-', u' ');
  return QStringLiteral("%1 %2").arg(QLatin1String(kChannelNames[target.target]), what);
}

}  // namespace korbix
