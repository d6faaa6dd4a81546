#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korbix::test {

/// One piece of synthetic music whose beat and key are known because it was made from them.
struct CorpusTrack {
  std::string name;
  /// 44.1 kHz, 16-bit, interleaved stereo, from the track's start.
  std::vector<int16_t> samples;
  /// The tempo it was made at; 0 when it has no steady beat (a drone), or when the beat is not what
  /// the piece is about (chords alone) and is not scored.
  double bpm = 0;
  /// True for the piece that has no beat at all: the analysis must say so.
  bool noBeat = false;
  /// True when the tempo changes on purpose along the piece.
  bool tempoVaries = false;
  /// Where each beat falls, in seconds from the start.
  std::vector<double> beats;
  /// The beat (an index into `beats`) that begins the first whole bar; -1 when the bars are not
  /// marked in the music.
  int firstDownbeat = -1;
  /// The key, as "C major", "F# minor"...; empty when the music states none.
  std::string key;
};

/// The accuracy corpus: four-on-the-floor from 70 to 180 BPM, a tempo that is not a whole number,
/// breakbeats, half-time, swung eighths, a silent intro, a tempo that drifts, a drone with no beat,
/// chords of known keys, and the demo discs' tracks with the tempos and keys they were made with.
/// The same samples on every call.
std::vector<CorpusTrack> beatCorpus();

}  // namespace korbix::test
