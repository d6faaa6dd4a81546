#include "cdtime/cd_time.h"

#include <gtest/gtest.h>

namespace korbix {
namespace {

// The words are written out in hex: the layouts are what the drives, the library file and the set
// file exchange, so they are checked against the bytes, not against another packing function.

TEST(MsfWord, PutsMinutesSecondsAndFramesInBytesZeroToTwoEachCutToItsByte) {
  struct Case {
    uint32_t minutes, seconds, frames;
    uint32_t word;
  };
  const Case cases[] = {
      {0, 0, 0, 0x00000000u},
      {3, 20, 10, 0x000A1403u},
      {255, 59, 74, 0x004A3BFFu},
      {0, 75, 99, 0x00634B00u},            // no range check: what the edit boxes may produce
      {0x1FF, 0x100, 0x14B, 0x004B00FFu},  // only the low byte of each field
  };
  for (const Case& c : cases) {
    EXPECT_EQ(packMsf(c.minutes, c.seconds, c.frames), c.word) << std::hex << c.word;
    EXPECT_EQ(msfMinutes(c.word), static_cast<int32_t>(c.minutes & 0xFF)) << std::hex << c.word;
    EXPECT_EQ(msfSeconds(c.word), static_cast<int32_t>(c.seconds & 0xFF)) << std::hex << c.word;
    EXPECT_EQ(msfFrames(c.word), static_cast<int32_t>(c.frames & 0xFF)) << std::hex << c.word;
  }
}

TEST(MsfWord, ReadsItsFieldsWithoutByteThree) {
  EXPECT_EQ(msfMinutes(0xAB0A1403u), 3);
  EXPECT_EQ(msfSeconds(0xAB0A1403u), 20);
  EXPECT_EQ(msfFrames(0xAB0A1403u), 10);
  EXPECT_EQ(framesOfMsf(0xAB0A1403u), 3 * 4500 + 20 * 75 + 10);
}

TEST(MsfWord, IsInRangeWithSecondsBelowSixtyAndFramesBelowSeventyFive) {
  struct Case {
    uint32_t word;
    bool inRange;
  };
  const Case cases[] = {
      {0x00000000u, true},  {0x004A3BFFu, true},   // 255:59'74, any minutes byte
      {0x00003C00u, false}, {0x004B0000u, false},  // 00:60'00, 00:00'75
      {0xFF4A3B00u, true},                         // byte 3 plays no part
  };
  for (const Case& c : cases) EXPECT_EQ(msfInRange(c.word), c.inRange) << std::hex << c.word;
}

TEST(TmsfWord, PutsTheTrackInByteZeroAndTheTimeAboveIt) {
  struct Case {
    uint32_t track, msf;
    uint32_t word;
  };
  const Case cases[] = {
      {1, 0x00000000u, 0x00000001u},  {2, 0x00030201u, 0x03020102u},      // track 2 at 01:02'03
      {99, 0x004A3BFFu, 0x4A3BFF63u}, {0x1FF, 0x00000000u, 0x000000FFu},  // the track cut to its byte
      {5, 0xAB030201u, 0x03020105u},  // the MSF word's unused byte falls away
  };
  for (const Case& c : cases) {
    EXPECT_EQ(packTmsf(c.track, c.msf), c.word) << std::hex << c.word;
    EXPECT_EQ(tmsfTrack(c.word), c.track & 0xFF) << std::hex << c.word;
    EXPECT_EQ(tmsfMsf(c.word), c.msf & 0x00FFFFFFu) << std::hex << c.word;
  }
}

TEST(SplitFrames, GivesWholeMinutesAndTheSecondsAndFramesWithinThem) {
  struct Case {
    int64_t frames;
    int64_t minutes;
    int32_t seconds, rest;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {74, 0, 0, 74},
      {75, 0, 1, 0},
      {4499, 0, 59, 74},
      {4500, 1, 0, 0},
      {15010, 3, 20, 10},
      {256 * 4500 + 76, 256, 1, 1},  // the minutes are not cut to a byte
  };
  for (const Case& c : cases) {
    const CdTime time = splitFrames(c.frames);
    EXPECT_EQ(time.minutes, c.minutes) << c.frames;
    EXPECT_EQ(time.seconds, c.seconds) << c.frames;
    EXPECT_EQ(time.frames, c.rest) << c.frames;
  }
}

}  // namespace
}  // namespace korbix
