/*
 * Synthesises two small discs of demo music and writes them to disk with a library file that names
 * them. demoDiscs() is the table behind it all: each row pairs a track's name and file with a
 * function that mixes its music in a Track and returns 16-bit stereo samples. writeDemoDiscs()
 * renders the rows to WAV files, writes a cue sheet per disc, opens that sheet as a disc image and
 * takes identity and track lengths from it, so the sound files and the sheet must exist first. The
 * library file comes last, from the records of both discs.
 */
#include "demo/demo_discs.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "cdtime/cd_time.h"
#include "discs/disc_identity.h"
#include "discs/disc_image.h"
#include "library/code_page.h"
#include "library/library_file.h"
#include "outputs/sound_file_writer.h"

namespace korbix {

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// A tiny synthesiser. It uses only +, -, *, / on doubles (no libm), so that the output is the same
// bit for bit on every machine with IEEE arithmetic, and the demo discs keep their identities.

constexpr int kRate = kCdSampleRate;
constexpr double kPi = 3.14159265358979323846;

/// sin(2 pi cycles) by a Taylor series on [-pi/2, pi/2]; error below 1e-7, far under 16-bit steps.
double sine(double cycles) {
  // The cast truncates toward zero, so a negative phase leaves a negative fraction, which the next
  // line lifts by one turn: -0.25 becomes 0.75.
  cycles -= static_cast<double>(static_cast<int64_t>(cycles));
  if (cycles < 0) cycles += 1;
  double x = 2 * kPi * cycles;  // [0, 2 pi)
  // Folds the turn into the range where the series is accurate: the last quarter moves back one
  // period, and the middle half is mirrored, since sin(pi - x) = sin(x). For 0.75 cycles x is 1.5
  // pi, which the mirror turns into -pi/2, giving -1.
  if (x > 1.5 * kPi) {
    x -= 2 * kPi;
  } else if (x > 0.5 * kPi) {
    x = kPi - x;
  }
  const double x2 = x * x;
  // Nested form of the series up to x^11; the divisors are 2*3, 4*5, 6*7, 8*9 and 10*11.
  return x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72 * (1 - x2 / 110)))));
}

/// A decay from 1 to 0 over `length` seconds, steep at first like a struck sound.
double decay(double t, double length) {
  // Past the end the cube would turn negative and grow again. The test also keeps a zero length
  // away from the division below.
  if (t < 0 || t >= length) return 0;
  const double rest = 1 - t / length;
  return rest * rest * rest;
}

/// Equal-tempered frequency of a MIDI note, A4 = 69 = 440 Hz, from a table of one octave.
double noteHz(int note) {
  static const double kSemitone[12] = {1.0,         1.059463094, 1.122462048, 1.189207115,
                                       1.259921050, 1.334839854, 1.414213562, 1.498307077,
                                       1.587401052, 1.681792831, 1.781797436, 1.887748625};
  // Integer division rounds toward zero, so notes below A4 can leave a negative step, which the
  // correction moves into the octave beneath. Note 60 gives octave 0 and step -9, corrected to -1
  // and 3: 440 * 1.189207115 / 2 = 261.63 Hz.
  int octave = (note - 69) / 12;
  int step = (note - 69) % 12;
  if (step < 0) {
    step += 12;
    --octave;
  }
  double hz = 440.0 * kSemitone[step];
  for (; octave > 0; --octave) hz *= 2;
  for (; octave < 0; ++octave) hz /= 2;
  return hz;
}

// The stereo mix of one piece. Instruments add into two buffers of equal length at times given in
// seconds, so they may overlap freely; nothing is limited until samples() converts the sum. The
// noise generator's state carries on from burst to burst, so reordering noise calls changes the
// samples.
class Track {
 public:
  Track(double seconds, double bpm) : frames_(static_cast<int64_t>(seconds * kRate)), bpm_(bpm) {
    left_.assign(static_cast<size_t>(frames_), 0.0);
    right_.assign(static_cast<size_t>(frames_), 0.0);
  }

  double beatSeconds() const { return 60.0 / bpm_; }
  // Whole beats that fit; a partial one at the end is dropped. 48.4 s at 124 bpm holds 100.03
  // beats, so 100.
  int beats() const { return static_cast<int>(static_cast<double>(frames_) / kRate / beatSeconds()); }

  /// A kick drum: a sine falling from 160 Hz to 45 Hz.
  void kick(double at, double gain) {
    // The phase is summed sample by sample because the pitch moves; frequency times time would
    // bend the wave wrongly. The fall is squared on top of decay()'s cube, so the pitch drops
    // fast: 160 Hz at the start, about 46.8 Hz after 0.06 s, and 45 Hz from 0.12 s on.
    double phase = 0;
    forSpan(at, 0.35, [&](double t, size_t i) {
      const double fall = decay(t, 0.12);
      phase += (45 + 115 * fall * fall) / kRate;
      add(i, sine(phase) * decay(t, 0.35) * gain, 0);
    });
  }

  /// Noise bursts: hats (short, bright, to one side) or snares and claps (longer, centred).
  void noise(double at, double length, double gain, double pan) {
    double last = 0;
    forSpan(at, length, [&](double t, size_t i) {
      const double white = nextNoise();
      const double bright = white - last;  // a first difference takes the low end out
      last = white;
      add(i, bright * decay(t, length) * gain, pan);
    });
  }

  /// A tone with a few harmonics (`shape` 0: sine, 1: hollow like a square, 2: bell-like).
  void tone(double at, double length, double hz, double gain, int shape, double pan = 0) {
    double phase = 0;
    forSpan(at, length, [&](double t, size_t i) {
      phase += hz / kRate;
      double value = sine(phase);
      // Odd harmonics at 1/n strength, the start of a square wave's series.
      if (shape == 1) value += sine(3 * phase) / 3 + sine(5 * phase) / 5 + sine(7 * phase) / 7;
      // The phase is wobbled by a sine at 3.5 times the pitch, whose depth dies away with the
      // note, so the sound starts bright and ends nearly pure.
      if (shape == 2) value = sine(phase + 0.3 * sine(3.5 * phase) * decay(t, length));
      // Ramps of 10 ms in and 30 ms out keep the note from clicking at its edges.
      const double attack = std::min(1.0, t / 0.01);
      const double release = std::min(1.0, (length - t) / 0.03);
      add(i, value * attack * release * gain, pan);
    });
  }

  // Interleaves left and right, with half a second of fade-in and two seconds of fade-out. Taking
  // the smallest of the three factors also covers a track so short that the fades meet.
  std::vector<int16_t> samples() const {
    const double fadeIn = 0.5 * kRate;
    const double fadeOut = 2.0 * kRate;
    std::vector<int16_t> out(static_cast<size_t>(frames_) * 2);
    for (int64_t i = 0; i < frames_; ++i) {
      const double fade =
          std::min({1.0, static_cast<double>(i) / fadeIn, static_cast<double>(frames_ - i) / fadeOut});
      out[2 * i] = toSample(left_[i] * fade);
      out[2 * i + 1] = toSample(right_[i] * fade);
    }
    return out;
  }

 private:
  // Calls `fn` with the time since the sound began and the frame to write. A sound that runs past
  // the end of the track is cut there, which lets callers start notes close to the end. Only the
  // end is checked, so `at` must not be negative.
  template <typename Fn>
  void forSpan(double at, double length, Fn&& fn) {
    const auto first = static_cast<int64_t>(at * kRate);
    const auto count = static_cast<int64_t>(length * kRate);
    for (int64_t n = 0; n < count && first + n < frames_; ++n)
      fn(static_cast<double>(n) / kRate, static_cast<size_t>(first + n));
  }

  // `pan` runs from -1 (left only) to 1 (right only). The near side gains what the far side loses:
  // 0.5 gives 0.5 times the value on the left and 1.5 times on the right.
  void add(size_t i, double value, double pan) {
    left_[i] += value * (1 - pan);
    right_[i] += value * (1 + pan);
  }

  // A linear congruential generator that relies on unsigned wrap-around. The upper 24 bits are
  // scaled to [-1, 1). Every Track starts from the same seed, so a piece renders identically each
  // time.
  double nextNoise() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<double>(seed_ >> 8) / static_cast<double>(1u << 23) - 1;
  }

  static int16_t toSample(double value) {
    // Peaks beyond full scale are clipped rather than wrapped. Adding half a step away from zero
    // makes the truncating cast round: 0.5 scales to 16383.5 and becomes 16384.
    const double scaled = std::clamp(value, -1.0, 1.0) * 32767;
    return static_cast<int16_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  }

  int64_t frames_;
  double bpm_;
  std::vector<double> left_, right_;
  uint32_t seed_ = 12345;
};

// Levels: the parts of a track add up to about -3 dBFS at their peaks.
constexpr double kKick = 0.45;
constexpr double kHat = 0.08;
constexpr double kSnare = 0.2;

// A row of the disc table. `make` is called with the row's own `bpm`, so the tempo reported to a
// checker is the one the music was rendered at.
struct DemoTrack {
  const char* name;
  const char* file;
  std::vector<int16_t> (*make)(double bpm);
  /// What the music is made of, for whoever checks an analysis against it.
  double bpm;
  const char* key;
  bool barsMarked;
};

std::vector<int16_t> fourToTheFloor(double bpm) {
  Track track(48.4, bpm);
  const double beat = track.beatSeconds();
  // One bass note per four beats, so the line repeats after sixteen.
  const int bass[4] = {45, 45, 48, 43};
  for (int b = 0; b < track.beats(); ++b) {
    track.kick(b * beat, kKick);
    track.noise((b + 0.5) * beat, 0.05, kHat, 0.5);
    track.tone((b + 0.5) * beat, beat * 0.4, noteHz(bass[(b / 4) % 4]), 0.18, 0);
  }
  return track.samples();
}

std::vector<int16_t> sineLadder(double bpm) {
  Track track(56.2, bpm);
  const double beat = track.beatSeconds();
  const int scale[8] = {60, 62, 64, 65, 67, 69, 71, 72};
  for (int b = 0; b < track.beats(); ++b) {
    // Eight beats up and eight down. The turning notes sound twice: beats 7 and 8 both give step
    // 7, beats 15 and 16 both step 0.
    const int step = b % 16 < 8 ? b % 8 : 7 - b % 8;
    track.tone(b * beat, beat * 0.9, noteHz(scale[step]), 0.3, 0, step / 8.0 - 0.45);
    track.noise(b * beat, 0.02, kHat, 0);
  }
  return track.samples();
}

std::vector<int16_t> clapTrap(double bpm) {
  Track track(63.7, bpm);
  const double beat = track.beatSeconds();
  // Starts a bar even when only part of it fits: 101 beats give a 26th bar at beat 100, whose late
  // hits fall beyond the end and are dropped by forSpan().
  for (int bar = 0; bar * 4 < track.beats(); ++bar) {
    const double start = bar * 4 * beat;
    track.kick(start, kKick);
    track.kick(start + 1.5 * beat, kKick * 0.8);
    track.kick(start + 2.75 * beat, kKick * 0.7);
    track.noise(start + beat, 0.18, kSnare, 0);
    track.noise(start + 3 * beat, 0.18, kSnare, 0);
    for (int s = 0; s < 8; ++s) track.noise(start + s * beat / 2, 0.03, kHat, -0.6);
    track.tone(start, beat * 3.5, noteHz(bar % 2 ? 38 : 41), 0.2, 0);
  }
  return track.samples();
}

std::vector<int16_t> bellChords(double bpm) {
  Track track(42.3, bpm);
  const double beat = track.beatSeconds();
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int b = 0; b < track.beats(); ++b) {
    track.noise(b * beat, 0.04, kHat, 0.3);
    // Chords come every third beat and ring for 2.8, while the hat above marks each beat. The
    // notes are raised an octave and spread from left to right.
    if (b % 3 != 0) continue;
    const int* chord = chords[(b / 3) % 4];
    for (int n = 0; n < 3; ++n)
      track.tone(b * beat, beat * 2.8, noteHz(chord[n] + 12), 0.12, 2, n * 0.4 - 0.4);
  }
  return track.samples();
}

std::vector<int16_t> deepPulse(double bpm) {
  Track track(60.5, bpm);
  const double beat = track.beatSeconds();
  for (int b = 0; b < track.beats(); ++b) {
    track.kick(b * beat, kKick);
    // The note falls between the kicks: six beats on the lower pitch, then two on the higher.
    track.tone((b + 0.5) * beat, beat * 0.25, noteHz(b % 8 < 6 ? 36 : 39), 0.25, 1);
    if (b % 2) track.noise(b * beat, 0.15, kSnare * 0.6, 0.2);
  }
  return track.samples();
}

std::vector<int16_t> squareArp(double bpm) {
  Track track(52.1, bpm);
  const double step = track.beatSeconds() / 4;
  const int arp[8] = {57, 60, 64, 69, 72, 69, 64, 60};
  const int steps = track.beats() * 4;
  for (int s = 0; s < steps; ++s) {
    // Four steps make a beat, so the pattern moves up five semitones for every second stretch of
    // 16 beats.
    const int transpose = (s / 64) % 2 ? 5 : 0;
    track.tone(s * step, step * 0.8, noteHz(arp[s % 8] + transpose), 0.14, 1, (s % 2) ? 0.5 : -0.5);
    if (s % 4 == 0) track.kick(s * step, kKick * 0.8);
  }
  return track.samples();
}

std::vector<int16_t> tomRoll(double bpm) {
  Track track(45.6, bpm);
  const double beat = track.beatSeconds();
  const int toms[4] = {55, 50, 45, 40};
  for (int b = 0; b < track.beats(); ++b) {
    track.kick(b * beat, kKick * 0.6);
    // Four toms per beat, each a little longer than its quarter, so neighbours overlap. Dividing
    // by 4.0 matters: an integer division would put all four on the beat.
    for (int t = 0; t < 4; ++t)
      track.tone((b + t / 4.0) * beat, beat * 0.3, noteHz(toms[t]), 0.3, 0, t * 0.3 - 0.45);
  }
  return track.samples();
}

std::vector<int16_t> droneAndHats(double bpm) {
  Track track(67.8, bpm);
  const double beat = track.beatSeconds();
  // Only complete bars are played here, since each drone lasts a full bar: 152 beats give 38.
  const int bars = track.beats() / 4;
  for (int bar = 0; bar < bars; ++bar) {
    const int root = bar % 4 < 2 ? 50 : 48;
    track.tone(bar * 4 * beat, 4 * beat, noteHz(root), 0.15, 0, -0.3);
    track.tone(bar * 4 * beat, 4 * beat, noteHz(root + 7), 0.12, 0, 0.3);
    for (int s = 0; s < 16; ++s)
      track.noise(bar * 4 * beat + s * beat / 4, 0.025, kHat * (s % 4 ? 0.6 : 1.2), 0.7);
  }
  return track.samples();
}

struct DemoDisc {
  const char* name;
  const char* folder;
  std::vector<DemoTrack> tracks;
};

// Row order is the track order on the disc, the cue sheet's numbering and the index that
// demoTrackSamples() takes. The strings are literals, so pointers to them stay valid after the
// returned table is gone.
std::vector<DemoDisc> demoDiscs() {
  return {
      {"Korbix Demo 1",
       "demo-disc-1",
       {{"Four to the Floor", "01-four-to-the-floor.wav", fourToTheFloor, 124, "", true},
        {"Sine Ladder", "02-sine-ladder.wav", sineLadder, 100, "C major", false},
        {"Clap Trap", "03-clap-trap.wav", clapTrap, 96, "", true},
        {"Bell Chords", "04-bell-chords.wav", bellChords, 90, "C major", false}}},
      {"Korbix Demo 2",
       "demo-disc-2",
       {{"Deep Pulse", "01-deep-pulse.wav", deepPulse, 118, "", false},
        {"Square Arp", "02-square-arp.wav", squareArp, 128, "A minor", true},
        {"Tom Roll", "03-tom-roll.wav", tomRoll, 90, "", false},
        {"Drone and Hats", "04-drone-and-hats.wav", droneAndHats, 135, "", true}}},
  };
}

void writeTextFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so a full disk may show only now; the check must come after it. A
  // file that failed to open ends in the same exception.
  out.close();
  if (!out) throw std::runtime_error("cannot write \"" + path.string() + "\"");
}

/// A name of the demo (UTF-8 in the source) as the library and set files store it: in the
/// program's default code page.
std::string fileText(const char* name) {
  return CodePage::windows1251().encode(QString::fromUtf8(name));
}

void writeWav(const fs::path& path, const std::vector<int16_t>& samples) {
  std::string error;
  if (!writeSoundFile(path.string(), samples, error)) throw std::runtime_error(error);
}

}  // namespace

// The format's writer wants each count ahead of what it counts: discs first, then for each disc
// its track count, followed directly by that many tracks.
std::string libraryFileBytes(const std::vector<LibraryDiskRecord>& disks) {
  LibraryWriter writer(static_cast<int32_t>(disks.size()));
  for (const LibraryDiskRecord& disk : disks) {
    writer.disk(disk.identity, disk.name, static_cast<int32_t>(disk.tracks.size()));
    for (const LibraryDiskRecord::Track& track : disk.tracks) writer.track(track.name, track.lengthMsf);
  }
  return writer.take();
}

// Both indexes count from 0. A bad one, negative included, makes at() throw std::out_of_range. The
// whole track is synthesised anew on each call.
std::vector<int16_t> demoTrackSamples(int disc, int track) {
  const std::vector<DemoDisc> discs = demoDiscs();
  const DemoTrack& t = discs.at(static_cast<size_t>(disc)).tracks.at(static_cast<size_t>(track));
  return t.make(t.bpm);
}

std::vector<DemoTrackFacts> demoTrackFacts(int disc) {
  const std::vector<DemoDisc> discs = demoDiscs();
  std::vector<DemoTrackFacts> facts;
  for (const DemoTrack& t : discs.at(static_cast<size_t>(disc)).tracks)
    facts.push_back({t.name, t.bpm, t.key, t.barsMarked});
  return facts;
}

DemoDiscs writeDemoDiscs(const std::string& folder) {
  std::error_code code;
  // A folder that exists already is no error, so the demo can be written again over an earlier
  // one.
  fs::create_directories(folder, code);
  if (code) throw std::runtime_error("cannot create \"" + folder + "\": " + code.message());
  DemoDiscs result;
  for (const DemoDisc& disc : demoDiscs()) {
    const fs::path discFolder = fs::path(folder) / disc.folder;
    fs::create_directories(discFolder, code);
    if (code) throw std::runtime_error("cannot create \"" + discFolder.string() + "\": " + code.message());
    std::string cue = "REM Synthetic demo music made by Korbix\r\nPERFORMER \"Korbix\"\r\nTITLE \"" +
                      std::string(disc.name) + "\"\r\n";
    for (size_t i = 0; i < disc.tracks.size(); ++i) {
      const DemoTrack& track = disc.tracks[i];
      writeWav(discFolder / track.file, track.make(track.bpm));
      char number[8];
      std::snprintf(number, sizeof number, "%.2d", static_cast<int>(i + 1));
      // Each track has its own sound file and starts at its first frame, hence the zero index.
      cue += "FILE \"" + std::string(track.file) + "\" WAVE\r\n  TRACK " + number + " AUDIO\r\n    TITLE \"" +
             track.name + "\"\r\n    INDEX 01 00:00:00\r\n";
    }
    const fs::path cuePath = discFolder / (std::string(disc.folder) + ".cue");
    writeTextFile(cuePath, cue);

    // The identity and lengths come from the image as a drive would see it.
    const auto image = openDiscImage(cuePath.string());
    LibraryDiskRecord record;
    record.identity = discIdentityText(discIdentityNumber(image->toc()));
    record.name = fileText(disc.name);
    // Pairs table rows with the image's tracks by position, which holds because the sheet lists
    // one track per row in the same order.
    for (size_t i = 0; i < disc.tracks.size(); ++i)
      record.tracks.push_back(
          {fileText(disc.tracks[i].name), packedMsf(image->toc().tracks[i].lengthSectors)});
    result.cueSheets.push_back(cuePath.string());
    result.disks.push_back(std::move(record));
  }
  result.libraryFile = (fs::path(folder) / "Korbix.CDL").string();
  writeTextFile(result.libraryFile, libraryFileBytes(result.disks));
  return result;
}

}  // namespace korbix
