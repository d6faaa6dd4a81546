#include "device/time_values.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/cd_time_helpers.h"

namespace korbix {
namespace {

using test::msf;

TEST(MsfToFrames, CountsEachByteAtFaceValueAndIgnoresByteThree) {
  struct Case {
    uint32_t msf;
    int32_t frames;
  };
  const Case cases[] = {
      {0, 0},
      {msf(3, 20, 10), 15010},
      {msf(3, 20, 10) | 0xAB000000u, 15010},  // byte 3 is not part of the value
      {msf(0, 75, 80), 5705},                 // no range check on seconds and frames
      {msf(255, 255, 255), 255 * 4500 + 255 * 75 + 255},
      {msf(0, 59, 74), 4499},
      {msf(1, 0, 0), 4500},
  };
  for (const Case& c : cases) EXPECT_EQ(msfToFrames(c.msf), c.frames) << std::hex << c.msf;
}

TEST(MsfToFrames, OfAPositionShiftedRightByEightIsTheOffsetInsideItsTrack) {
  const uint32_t tmsf = 7u | (msf(2, 30, 15) << 8);  // track 7 at 02:30'15
  EXPECT_EQ(msfToFrames(tmsf >> 8), 2 * 4500 + 30 * 75 + 15);
}

TEST(FramesToMSF, SplitsCountsAndGivesZeroForNegatives) {
  struct Case {
    int32_t frames;
    uint32_t msf;
  };
  const Case cases[] = {
      {INT32_MIN, 0},
      {-1, 0},
      {0, 0},
      {74, msf(0, 0, 74)},
      {75, msf(0, 1, 0)},
      {4499, msf(0, 59, 74)},
      {4500, msf(1, 0, 0)},
      {15010, msf(3, 20, 10)},
      {1151999, msf(255, 59, 74)},  // the last count below 256 minutes
      // From 256 minutes on each step keeps only 8 bits of the one before: minutes 257 -> 1, the
      // rest 1152080 frames -> 15361 seconds -> 1, and 1152005 frames left -> 5.
      {1152000, 0},
      {1152000 + 4500 + 80, msf(1, 1, 5)},
  };
  for (const Case& c : cases) EXPECT_EQ(framesToMSF(c.frames), c.msf) << c.frames;
}

TEST(FramesToMSF, IsTheInverseOfMsfToFramesBelow256Minutes) {
  for (int32_t frames = 0; frames < 256 * 4500; ++frames) {
    const uint32_t packed = framesToMSF(frames);
    ASSERT_EQ(msfToFrames(packed), frames);
    ASSERT_LT((packed >> 8) & 0xFF, 60u) << frames;
    ASSERT_LT((packed >> 16) & 0xFF, 75u) << frames;
    ASSERT_EQ(packed >> 24, 0u) << frames;
  }
}

TEST(MsfToText, WritesAtLeastTwoDigitsPerField) {
  struct Case {
    uint32_t msf;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00'00"},
      {msf(3, 20, 10), "03:20'10"},
      {msf(100, 0, 0), "100:00'00"},
      {msf(0, 0, 74), "00:00'74"},
      {msf(12, 34, 56) | 0xFF000000u, "12:34'56"},
      {msf(255, 255, 255), "255:255'255"},
  };
  for (const Case& c : cases) EXPECT_EQ(msfToText(c.msf), QString::fromLatin1(c.text)) << c.text;
}

TEST(TextToMSF, ReadsTheFixedLayoutWithBlanksAsZeros) {
  struct Case {
    const char* text;
    uint32_t msf;
  };
  const Case cases[] = {
      {"  :  '  ", 0},  // a blank marker box
      {"03:20'10", msf(3, 20, 10)},
      {" 3: 2' 1", msf(3, 2, 1)},     // blanks for the tens digits
      {"12:34'5", msf(12, 34, 5)},    // seven characters: the frames field is one digit
      {"75:80'99", msf(75, 80, 99)},  // packed as they stand, no range check
      {"01x02y03", msf(1, 2, 3)},     // the separators are not looked at
      {"01:02'03 and more", msf(1, 2, 3)},
      {"00:00:00", 0},  // a deck's position box without a disk
  };
  for (const Case& c : cases) EXPECT_EQ(textToMSF(QString::fromLatin1(c.text)), c.msf) << c.text;
}

TEST(TextToMSF, FailsNamingTheFirstFieldThatIsNotANumber) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"12:34", "'' is not a valid integer value"},  // five characters: no frames field
      {"12:34'", "'' is not a valid integer value"},
      {"", "'' is not a valid integer value"},
      {"1a:00'00", "'1a' is not a valid integer value"},
      {"ab:cd'ef", "'ab' is not a valid integer value"},  // minutes come first
      {"00:x0'y0", "'x0' is not a valid integer value"},
      {"00:00'+5", "'+5' is not a valid integer value"},
      {"1 :-1'00", "'-1' is not a valid integer value"},  // the blank became '0' first
  };
  for (const Case& c : cases) {
    try {
      textToMSF(QString::fromLatin1(c.text));
      ADD_FAILURE() << "no failure for '" << c.text << "'";
    } catch (const ConversionError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

TEST(TextToMSF, ReadsBackEveryTextThatMsfToTextWritesForTwoDigitFields) {
  // Every pair of minutes and seconds with the frame values around the digit and range borders,
  // then every frame value with those borders in the other two fields.
  const uint32_t borders[] = {0, 1, 9, 10, 59, 60, 74, 75, 99};
  auto roundTrips = [](uint32_t v) { return textToMSF(msfToText(v)) == v; };
  for (uint32_t m = 0; m <= 99; ++m) {
    for (uint32_t s = 0; s <= 99; ++s) {
      for (uint32_t f : borders) ASSERT_TRUE(roundTrips(msf(m, s, f))) << m << ":" << s << "'" << f;
    }
  }
  for (uint32_t f = 0; f <= 99; ++f) {
    for (uint32_t m : borders) {
      for (uint32_t s : borders) ASSERT_TRUE(roundTrips(msf(m, s, f))) << m << ":" << s << "'" << f;
    }
  }
}

TEST(KeepFrames, ReplacesTheWholeSecondsAndKeepsTheFrameRemainder) {
  struct Case {
    int32_t value;
    int32_t wholeFrames;
    int32_t result;
  };
  const Case cases[] = {
      {15010, 21 * 75, 1585}, {74, 0, 74},  {-10, 150, 140},  // the remainder keeps the sign of the value
      {150, 75, 75},          {-150, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t value = c.value;
    keepFrames(value, c.wholeFrames);
    EXPECT_EQ(value, c.result) << c.value << " " << c.wholeFrames;
  }
}

TEST(TimeTexts, TrackAndLength) {
  EXPECT_EQ(trackAndLengthText(3, msf(4, 5, 70)), "03 - 04:05");
  EXPECT_EQ(trackAndLengthText(12, msf(100, 59, 0) | 0x7F000000u), "12 - 100:59");
}

TEST(TimeTexts, WholeSecondsWithThreeDigitsOfMinutes) {
  EXPECT_EQ(wholeSecondsText(0), "000:00");
  EXPECT_EQ(wholeSecondsText(61), "001:01");
  EXPECT_EQ(wholeSecondsText(59 * 60 + 59), "059:59");
  EXPECT_EQ(wholeSecondsText(1000 * 60 + 7), "1000:07");
}

TEST(TimeTexts, PlayedSetTime) {
  EXPECT_EQ(playedSetTimeText(0), "Played set time 00:00:00");
  EXPECT_EQ(playedSetTimeText(3661), "Played set time 01:01:01");
  EXPECT_EQ(playedSetTimeText(86399), "Played set time 23:59:59");
  EXPECT_EQ(playedSetTimeText(100 * 3600 + 59), "Played set time 100:00:59");
}

}  // namespace
}  // namespace korbix
