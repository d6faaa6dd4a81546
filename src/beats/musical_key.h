#pragma once

#include <optional>
#include <string>

namespace korbix {

/// A key: its tonic as a pitch class (0 = C, 1 = C#/Db ... 11 = B) and its mode.
struct MusicalKey {
  int tonic = 0;
  bool minor = false;

  bool operator==(const MusicalKey&) const = default;

  /// "A minor", "F# minor", "Bb major": sharps and flats as the key's signature writes them.
  std::string name() const;
  /// The key's place on the Camelot wheel: "8A" (A minor) ... "12B"; A for minor, B for major.
  std::string camelot() const;
  /// The same place in Open Key notation: "1m" (A minor) ... "12d".
  std::string openKey() const;
  /// The number (1 to 12) of the key's hour on the Camelot wheel.
  int camelotHour() const;

  /// The key named by name(), nothing for any other text.
  static std::optional<MusicalKey> fromName(const std::string& name);
};

/// The key heard when a track in `key` plays at `speed` times its own (1.08: 8 % faster) with its
/// pitch moving with the speed, as without key lock: the nearest key, which is `key` itself while
/// the shift is less than half a semitone.
MusicalKey keyAtSpeed(const MusicalKey& key, double speed);

/// How far apart two keys are on the Camelot wheel: the hours between them (0 to 6) and whether
/// the letter changes (major against minor).
struct WheelStep {
  int hours = 0;
  bool modeChanges = false;
};
WheelStep wheelStep(const MusicalKey& from, const MusicalKey& to);

/// True when a mix from `from` into `to` clashes: anything but the same key, one hour either way in
/// the same mode, or the relative major or minor (same hour, other letter).
bool keysClash(const MusicalKey& from, const MusicalKey& to);

}  // namespace korbix
