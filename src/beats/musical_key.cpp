#include "beats/musical_key.h"

#include <cmath>
#include <cstdlib>

namespace korbix {

namespace {

constexpr int kPitchClasses = 12;
constexpr int kHours = 12;
// A major key's tonic is reached from C by this many fifths; its hour on the wheel is that count
// from C major's hour 8 (a fifth up is an hour on).
constexpr int kCMajorHour = 8;
// A minor key sits at the hour of its relative major, three semitones above its tonic.
constexpr int kRelativeMajorStep = 3;
// Open Key counts hours from C major (1d) where the Camelot wheel counts from B major (1B).
constexpr int kOpenKeyShift = 7;

// Names as the key signatures spell them: flats for F, Bb, Eb, Ab, Db (major) and their relative
// minors, sharps otherwise.
const char* const kMajorNames[kPitchClasses] = {"C",  "Db", "D",  "Eb", "E",  "F",
                                                "F#", "G",  "Ab", "A",  "Bb", "B"};
const char* const kMinorNames[kPitchClasses] = {"C",  "C#", "D",  "Eb", "E",  "F",
                                                "F#", "G",  "G#", "A",  "Bb", "B"};

int wrap(int value, int modulus) {
  return ((value % modulus) + modulus) % modulus;
}

}  // namespace

std::string MusicalKey::name() const {
  const int t = wrap(tonic, kPitchClasses);
  return std::string(minor ? kMinorNames[t] : kMajorNames[t]) + (minor ? " minor" : " major");
}

MusicalKey keyAtSpeed(const MusicalKey& key, double speed) {
  if (!(speed > 0.0)) return key;
  // Half a semitone up or down is where the next key is as near as the track's own: round() sends
  // it on to the next.
  const auto semitones = static_cast<int>(std::lround(kPitchClasses * std::log2(speed)));
  return MusicalKey{wrap(key.tonic + semitones, kPitchClasses), key.minor};
}

int MusicalKey::camelotHour() const {
  const int major = wrap(tonic + (minor ? kRelativeMajorStep : 0), kPitchClasses);
  // Fifths from C: 7 semitones a fifth, and 7 is its own inverse modulo 12.
  const int fifths = wrap(major * 7, kPitchClasses);
  return wrap(kCMajorHour - 1 + fifths, kHours) + 1;
}

std::string MusicalKey::camelot() const {
  return std::to_string(camelotHour()) + (minor ? "A" : "B");
}

std::string MusicalKey::openKey() const {
  return std::to_string(wrap(camelotHour() - 1 - kOpenKeyShift, kHours) + 1) + (minor ? "m" : "d");
}

std::optional<MusicalKey> MusicalKey::fromName(const std::string& name) {
  for (int minor = 0; minor < 2; ++minor) {
    for (int t = 0; t < kPitchClasses; ++t) {
      const MusicalKey key{t, minor == 1};
      if (key.name() == name) return key;
    }
  }
  return std::nullopt;
}

WheelStep wheelStep(const MusicalKey& from, const MusicalKey& to) {
  const int apart = std::abs(from.camelotHour() - to.camelotHour());
  return {std::min(apart, kHours - apart), from.minor != to.minor};
}

bool keysClash(const MusicalKey& from, const MusicalKey& to) {
  const WheelStep step = wheelStep(from, to);
  if (step.modeChanges) return step.hours != 0;
  return step.hours > 1;
}

}  // namespace korbix
