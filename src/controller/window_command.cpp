#include "controller/window_command.h"

#include <QCoreApplication>

#include <array>

namespace korbix {

namespace {

using enum WindowCommand;
using enum CommandKind;
using enum TargetKind;

constexpr std::array<CommandInfo, 23> kCommands{{
    {Play, QT_TRANSLATE_NOOP("korbix::Controllers", "play"), Press, Deck, true},
    {Pause, QT_TRANSLATE_NOOP("korbix::Controllers", "pause"), Press, Deck, true},
    {Stop, QT_TRANSLATE_NOOP("korbix::Controllers", "stop"), Press, Deck, false},
    {OpenTray, QT_TRANSLATE_NOOP("korbix::Controllers", "eject"), Press, Deck, false},
    {CloseTray, QT_TRANSLATE_NOOP("korbix::Controllers", "close-tray"), Press, Deck, false},
    {PlaySet, "set-play", Press, None, true},
    {StopSet, "set-stop", Press, None, false},
    {VolumeUp, QT_TRANSLATE_NOOP("korbix::Controllers", "louder"), Press, Channel, false},
    {VolumeDown, QT_TRANSLATE_NOOP("korbix::Controllers", "softer"), Press, Channel, false},
    {ShowPage, "page", Press, Page, false},
    {Cue, "cue", Press, Deck, true},
    {Record, "rec", Press, None, true},
    {PreListen, "prelisten", Press, None, false},
    {Volume, QT_TRANSLATE_NOOP("korbix::Controllers", "volume"), Level, Channel, false},
    {Crossfader, "crossfader", Level, None, false},
    {TempoUp, QT_TRANSLATE_NOOP("korbix::Controllers", "tempo-up"), Press, Deck, false},
    {TempoDown, QT_TRANSLATE_NOOP("korbix::Controllers", "tempo-down"), Press, Deck, false},
    {TempoReset, QT_TRANSLATE_NOOP("korbix::Controllers", "tempo-reset"), Press, Deck, false},
    {TempoRange, QT_TRANSLATE_NOOP("korbix::Controllers", "tempo-range"), Press, Deck, false},
    {KeyLock, QT_TRANSLATE_NOOP("korbix::Controllers", "key-lock"), Press, Deck, true},
    {BendUp, QT_TRANSLATE_NOOP("korbix::Controllers", "bend-up"), Press, Deck, false},
    {BendDown, QT_TRANSLATE_NOOP("korbix::Controllers", "bend-down"), Press, Deck, false},
    {Tempo, QT_TRANSLATE_NOOP("korbix::Controllers", "tempo"), Level, Deck, false},
}};

constexpr bool inEnumOrder() {
  for (size_t i = 0; i < kCommands.size(); ++i)
    if (static_cast<size_t>(kCommands[i].command) != i) return false;
  return true;
}
static_assert(inEnumOrder(), "commandInfo() finds a command at its enum's index");

constexpr std::array<const char*, 3> kChannelWords{"cd1", "cd2", "master"};
constexpr std::array<const char*, 3> kPageWords{"cdplayer", "mixup", "cdlib"};
constexpr std::array<const char*, 3> kChannelNames{"CD1", "CD2",
                                                   QT_TRANSLATE_NOOP("korbix::Controllers", "Master")};
constexpr std::array<const char*, 3> kPageNames{QT_TRANSLATE_NOOP("korbix::Controllers", "CDPlayer"),
                                                QT_TRANSLATE_NOOP("korbix::Controllers", "MixUp"),
                                                QT_TRANSLATE_NOOP("korbix::Controllers", "CDLib")};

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
      return QCoreApplication::translate("korbix::Controllers", "the set: play");
    case StopSet:
      return QCoreApplication::translate("korbix::Controllers", "the set: stop");
    case Record:
      return QCoreApplication::translate("korbix::Controllers", "REC");
    case PreListen:
      return QCoreApplication::translate("korbix::Controllers", "pre-listen");
    case Crossfader:
      return QCoreApplication::translate("korbix::Controllers", "crossfader");
    case ShowPage:
      return QCoreApplication::translate("korbix::Controllers", "page %1")
          .arg(QCoreApplication::translate("korbix::Controllers", kPageNames[target.target]));
    case Cue:
      return QCoreApplication::translate("korbix::Controllers", "CD%1 CUE").arg(target.target + 1);
    default:
      break;
  }
  // The command's word of the bindings file, in the window's language.
  const QString what = QCoreApplication::translate("korbix::Controllers", info.word).replace(u'-', u' ');
  return QStringLiteral("%1 %2").arg(
      QCoreApplication::translate("korbix::Controllers", kChannelNames[target.target]), what);
}

}  // namespace korbix
