#include "beats/beat_text.h"

#include <gtest/gtest.h>

namespace korbix {
namespace {

TrackBeats beatsIn(MusicalKey key) {
  TrackBeats beats;
  beats.beats = {SampleFrames(0), SampleFrames(22050)};
  beats.bpm = 120.0;
  beats.key = key;
  return beats;
}

// The deck strip: without key lock a speed moves the key, and the strip names the key heard once
// the shift reaches half a semitone (2^(1/24) = 1.02930); with key lock the track's own key stays.
TEST(BeatText, TheDeckStripShowsTheKeyHeard) {
  struct Case {
    MusicalKey key;
    double speed;
    bool keyLock;
    const char* shown;
  };
  const MusicalKey aMinor{9, true};
  const Case cases[] = {
      {aMinor, 1.0, false, "120.00 BPM  8A A minor"},
      {aMinor, 1.029, false, "123.48 BPM  8A A minor"},     // 0.49 semitone up
      {aMinor, 1.0296, false, "123.55 BPM  3A Bb minor"},   // 0.50
      {aMinor, 1.03, false, "123.60 BPM  3A Bb minor"},
      {aMinor, 1.08, false, "129.60 BPM  3A Bb minor"},     // 1.33
      {aMinor, 0.92, false, "110.40 BPM  1A G# minor"},     // 1.44 down
      {aMinor, 1.5, false, "180.00 BPM  9A E minor"},       // a fifth up
      {MusicalKey{11, false}, 1.08, false, "129.60 BPM  8B C major"},  // B major wraps round to C
      {aMinor, 1.0, true, "120.00 BPM  8A A minor"},
      {aMinor, 1.0296, true, "123.55 BPM  8A A minor"},
      {aMinor, 1.08, true, "129.60 BPM  8A A minor"},
      {aMinor, 0.92, true, "110.40 BPM  8A A minor"},
      {aMinor, 1.5, true, "180.00 BPM  8A A minor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key.name() << " at " << c.speed << (c.keyLock ? " key lock" : ""));
    EXPECT_EQ(beatLabelText(beatsIn(c.key), c.speed, c.keyLock), c.shown);
  }
}

TEST(BeatText, AKeyWithoutABeatMovesToo) {
  TrackBeats drone;
  drone.key = MusicalKey{9, true};
  EXPECT_EQ(beatLabelText(drone, 1.08, false), "no steady beat  3A Bb minor");
  EXPECT_EQ(beatLabelText(TrackBeats{}, 1.08, false), "no steady beat");
}

}  // namespace
}  // namespace korbix
