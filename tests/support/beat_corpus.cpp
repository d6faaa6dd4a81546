#include "beat_corpus.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "demo/demo_discs.h"

namespace korbix::test {

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2 * std::numbers::pi;

double noteHz(int midiNote) {
  return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

/// A small synthesiser: sounds laid on a stereo buffer at times in seconds.
class Score {
 public:
  explicit Score(double seconds) : left_(size_t(seconds * kRate)), right_(left_.size()) {}

  double seconds() const { return double(left_.size()) / kRate; }

  void kick(double at, double gain = 0.5) {
    double phase = 0;
    span(at, 0.35, [&](double t) {
      const double fall = std::exp(-t / 0.03);
      phase += (48 + 110 * fall) / kRate;
      return std::sin(kTwoPi * phase) * std::exp(-t / 0.09) * gain;
    });
  }
  void snare(double at, double gain = 0.25) {
    span(at, 0.2, [&](double t) {
      return (0.6 * noise() + 0.4 * std::sin(kTwoPi * 185 * t)) * std::exp(-t / 0.045) * gain;
    });
  }
  void hat(double at, double gain = 0.07, double pan = 0.4) {
    double last = 0;
    span(
        at, 0.05,
        [&](double t) {
          const double white = noise();
          const double bright = white - last;
          last = white;
          return bright * std::exp(-t / 0.012) * gain;
        },
        pan);
  }
  /// A note with a few harmonics, a soft attack and release: pads, bass and stabs.
  void note(double at, double length, int midiNote, double gain, double attack = 0.01) {
    const double hz = noteHz(midiNote);
    span(at, length, [&](double t) {
      const double env = std::min({1.0, t / attack, (length - t) / 0.05});
      const double x = kTwoPi * hz * t;
      return (std::sin(x) + 0.5 * std::sin(2 * x) + 0.25 * std::sin(3 * x) + 0.12 * std::sin(4 * x)) * env *
             gain;
    });
  }
  void chord(double at, double length, const std::vector<int>& notes, double gain, double attack = 0.01) {
    for (int n : notes) note(at, length, n, gain, attack);
  }

  std::vector<int16_t> samples() const {
    std::vector<int16_t> out(left_.size() * 2);
    for (size_t i = 0; i < left_.size(); ++i) {
      out[2 * i] = toSample(left_[i]);
      out[2 * i + 1] = toSample(right_[i]);
    }
    return out;
  }

 private:
  template <typename Sound>
  void span(double at, double length, Sound&& sound, double pan = 0) {
    const auto first = int64_t(std::llround(at * kRate));
    const auto count = int64_t(length * kRate);
    for (int64_t n = 0; n < count; ++n) {
      const int64_t i = first + n;
      if (i < 0 || i >= int64_t(left_.size())) continue;
      const double v = sound(double(n) / kRate);
      left_[size_t(i)] += v * (1 - pan);
      right_[size_t(i)] += v * (1 + pan);
    }
  }
  double noise() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return double(seed_ >> 8) / double(1u << 23) - 1;
  }
  static int16_t toSample(double v) { return int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767)); }

  std::vector<double> left_, right_;
  uint32_t seed_ = 2024;
};

// ---- keys: a progression of triads on the bars of a piece

struct Key {
  const char* name;
  int tonic;  // MIDI note of the tonic in the octave from C3
  bool minor;
};

/// The chords of a cadence that leaves no doubt about the key: I IV V I in major, i iv V i in minor
/// (the major dominant, with the leading note, tells minor from its relative major).
std::vector<std::vector<int>> cadence(const Key& key) {
  const int t = key.tonic;
  if (!key.minor) return {{t, t + 4, t + 7}, {t + 5, t + 9, t + 12}, {t + 7, t + 11, t + 14}, {t, t + 4, t + 7}};
  return {{t, t + 3, t + 7}, {t + 5, t + 8, t + 12}, {t + 7, t + 11, t + 14}, {t, t + 3, t + 7}};
}

/// Bass on each bar's first beat and a chord stab on the bar, changing every bar: the harmony marks
/// where each bar begins.
void harmonyOnBars(Score& s, const Key& key, double firstBar, double barSeconds, int bars, double gain = 0.06) {
  const auto chords = cadence(key);
  for (int bar = 0; bar < bars; ++bar) {
    const auto& c = chords[size_t(bar % 4)];
    const double at = firstBar + bar * barSeconds;
    s.chord(at, barSeconds * 0.95, c, gain, 0.02);
    s.note(at, barSeconds * 0.5, c[0] - 12, gain * 2);
  }
}

std::vector<double> grid(double first, double bpm, double until) {
  std::vector<double> beats;
  for (double t = first; t < until - 0.05; t = first + double(beats.size()) * 60.0 / bpm) beats.push_back(t);
  return beats;
}

/// Kick on every beat, hats on the off-beats, and the harmony on the bars.
CorpusTrack fourOnTheFloor(const std::string& name, double bpm, const Key& key, double seconds = 40,
                           double silence = 0) {
  Score s(seconds);
  const double beat = 60.0 / bpm;
  CorpusTrack track{name, {}, bpm, false, false, grid(silence, bpm, seconds), 0, key.name};
  for (size_t b = 0; b < track.beats.size(); ++b) {
    s.kick(track.beats[b]);
    s.hat(track.beats[b] + beat / 2);
  }
  harmonyOnBars(s, key, silence, 4 * beat, int(track.beats.size() / 4));
  track.samples = s.samples();
  return track;
}

/// A syncopated kick, snares on 2 and 4, eighth-note hats.
CorpusTrack breakbeat(double bpm, const Key& key) {
  Score s(40);
  const double beat = 60.0 / bpm;
  CorpusTrack track{"breakbeat", {}, bpm, false, false, grid(0, bpm, s.seconds()), 0, key.name};
  const int bars = int(track.beats.size() / 4);
  for (int bar = 0; bar < bars; ++bar) {
    const double at = bar * 4 * beat;
    s.kick(at);
    s.kick(at + 1.75 * beat, 0.4);
    s.kick(at + 2.5 * beat, 0.45);
    s.snare(at + beat);
    s.snare(at + 3 * beat);
    for (int e = 0; e < 8; ++e) s.hat(at + e * beat / 2, e % 2 ? 0.04 : 0.07);
  }
  harmonyOnBars(s, key, 0, 4 * beat, bars);
  track.samples = s.samples();
  return track;
}

/// The kick on 1 and the snare on 3, eighth-note hats: the drums feel half as fast as the tempo.
CorpusTrack halfTime(double bpm, const Key& key) {
  Score s(40);
  const double beat = 60.0 / bpm;
  CorpusTrack track{"half-time", {}, bpm, false, false, grid(0, bpm, s.seconds()), 0, key.name};
  const int bars = int(track.beats.size() / 4);
  for (int bar = 0; bar < bars; ++bar) {
    const double at = bar * 4 * beat;
    s.kick(at);
    s.snare(at + 2 * beat, 0.3);
    for (int e = 0; e < 8; ++e) s.hat(at + e * beat / 2, e % 2 ? 0.035 : 0.07);
  }
  harmonyOnBars(s, key, 0, 4 * beat, bars);
  track.samples = s.samples();
  return track;
}

/// Kick on 1 and 3, snare on 2 and 4, and hats on swung eighths (the second of each pair late, at
/// two thirds of the beat).
CorpusTrack swung(double bpm, const Key& key) {
  Score s(40);
  const double beat = 60.0 / bpm;
  CorpusTrack track{"swung eighths", {}, bpm, false, false, grid(0, bpm, s.seconds()), 0, key.name};
  for (size_t b = 0; b < track.beats.size(); ++b) {
    const double at = track.beats[b];
    if (b % 2 == 0) s.kick(at); else s.snare(at);
    s.hat(at, 0.07);
    s.hat(at + beat * 2 / 3, 0.05);
  }
  harmonyOnBars(s, key, 0, 4 * beat, int(track.beats.size() / 4));
  track.samples = s.samples();
  return track;
}

/// Four-on-the-floor whose tempo rises steadily from `from` to `to`.
CorpusTrack tempoRamp(double from, double to) {
  const double seconds = 60;
  Score s(seconds);
  CorpusTrack track{"tempo ramp", {}, 0, false, true, {}, -1, {}};
  // Beat n falls where the tempo, rising linearly in time, has counted n beats.
  const double rise = (to - from) / seconds;  // BPM per second
  for (double t = 0; t < seconds - 0.3;) {
    track.beats.push_back(t);
    t += 60.0 / (from + rise * t);
  }
  for (size_t b = 0; b < track.beats.size(); ++b) {
    s.kick(track.beats[b]);
    if (b + 1 < track.beats.size()) s.hat((track.beats[b] + track.beats[b + 1]) / 2);
  }
  track.samples = s.samples();
  return track;
}

/// Long tones that swell and fade, with no attack to count: a drone has no beat.
CorpusTrack drone() {
  const double seconds = 40;
  Score s(seconds);
  const int notes[] = {50, 57, 62, 53, 60};
  for (int i = 0; i < 5; ++i) s.note(i * 1.7, seconds - i * 1.7 - 0.5, notes[i], 0.05, 3.0);
  // A second layer that drifts in and out at a rate of its own, never on a grid.
  for (double at = 2; at < seconds - 8; at += 6.3 + std::fmod(at * 0.37, 2.9)) s.note(at, 7, 69, 0.03, 3.0);
  return {"drone", s.samples(), 0, true, false, {}, -1, {}};
}

/// Chords alone, slow and sustained, of a known key.
CorpusTrack chords(const Key& key) {
  Score s(32);
  const auto progression = cadence(key);
  for (int bar = 0; bar < 8; ++bar) {
    const auto& c = progression[size_t(bar % 4)];
    s.chord(bar * 4.0, 3.9, c, 0.07, 0.05);
    s.note(bar * 4.0, 3.9, c[0] - 12, 0.1, 0.05);
  }
  return {std::string("chords in ") + key.name, s.samples(), 0, false, false, {}, -1, key.name};
}

/// The demo discs' tracks, with the tempo, the key and the bars their generator made them with.
std::vector<CorpusTrack> demoTracks() {
  std::vector<CorpusTrack> tracks;
  for (int disc = 0; disc < 2; ++disc) {
    const std::vector<DemoTrackFacts> discFacts = demoTrackFacts(disc);
    for (size_t i = 0; i < discFacts.size(); ++i) {
      const DemoTrackFacts& facts = discFacts[i];
      CorpusTrack t;
      t.name = std::string("demo: ") + facts.name;
      t.samples = demoTrackSamples(disc, int(i));
      t.bpm = facts.bpm;
      t.beats = grid(0, facts.bpm, double(t.samples.size() / 2) / kRate);
      t.firstDownbeat = facts.barsMarked ? 0 : -1;
      t.key = facts.key;
      tracks.push_back(std::move(t));
    }
  }
  return tracks;
}

}  // namespace

std::vector<CorpusTrack> beatCorpus() {
  std::vector<CorpusTrack> corpus;
  const Key keys[] = {{"A minor", 57, true},  {"C major", 48, false},  {"G major", 55, false},
                      {"E minor", 52, true},  {"D major", 50, false},  {"F minor", 53, true},
                      {"Bb major", 58, false}, {"C# minor", 49, true}, {"F major", 53, false},
                      {"G minor", 55, true},  {"Eb major", 51, false}, {"B minor", 59, true}};
  const double tempos[] = {70, 85, 100, 124, 128, 140, 160, 180};
  for (size_t i = 0; i < std::size(tempos); ++i) {
    corpus.push_back(fourOnTheFloor("four-on-the-floor " + std::to_string(int(tempos[i])), tempos[i],
                                    keys[i % std::size(keys)]));
  }
  corpus.push_back(fourOnTheFloor("four-on-the-floor 123.45", 123.45, keys[8]));
  corpus.push_back(fourOnTheFloor("silent intro", 126, keys[9], 48, 8.0));
  corpus.push_back(breakbeat(136, keys[10]));
  corpus.push_back(halfTime(140, keys[11]));
  corpus.push_back(swung(110, keys[0]));
  corpus.push_back(tempoRamp(120, 128));
  corpus.push_back(drone());
  for (const Key& key : {Key{"D minor", 50, true}, Key{"A major", 57, false}, Key{"F# minor", 54, true},
                         Key{"E major", 52, false}})
    corpus.push_back(chords(key));
  for (CorpusTrack& t : demoTracks()) corpus.push_back(std::move(t));
  return corpus;
}

}  // namespace korbix::test
