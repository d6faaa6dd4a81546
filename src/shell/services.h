#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "device/volume_channels.h"

namespace korbix {

class Clock;
class Pump;
class Ticker;
class Dialogs;
class CDDrive;
class AuxMixer;
class DiscChanger;
class tSongShape;
class WaveformLibrary;
class NamesLookup;
class AudioEngine;
class TransitionPreview;

/// Settings that come from the command line or the environment.
struct AppOptions {
  /// The single-byte code page of names in the library and set files.
  QString codePage = QStringLiteral("windows-1251");
  /// True when the program was started with any command-line argument.
  bool hasCommandLineParameters = false;
  /// Where the library or a set that cannot be saved is kept instead; empty: nowhere.
  QString rescueDirectory;
};

/// The platform the main window runs on: real in the program, simulated in tests. Everything here
/// outlives the main window.
struct Services {
  Clock& clock;
  Pump& pump;
  Ticker& timer1;
  Dialogs& dialogs;
  CDDrive& drives;
  AuxMixer& mixer;
  /// CD1, CD2 and Master as found and balanced at start-up.
  std::array<AuxVolume, 3> auxVolumes{};
  AppOptions options{};
  /// Puts a wanted disc into a drive by itself (a shelf of images); nullptr when there is none.
  DiscChanger* discChanger = nullptr;
  /// Told of each set entry the player starts and its deck (for the track list of a recording);
  /// empty when nothing records.
  std::function<void(int deck, const tSongShape& entry, bool armed)> entryStarted{};
  /// The waveforms of the set's tracks; nullptr: the set shows none.
  WaveformLibrary* waveforms = nullptr;
  /// Asks the web service for a disc's names; nullptr: no look-up.
  NamesLookup* namesLookup = nullptr;
  /// The engine whose cue bus reaches the headphones; nullptr when no output plays it.
  AudioEngine* cueBus = nullptr;
  /// The marker boxes' transition heard on the headphones alone; nullptr without headphones.
  TransitionPreview* preview = nullptr;
};

}  // namespace korbix
