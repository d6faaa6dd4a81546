#include "beats/musical_key.h"

#include <gtest/gtest.h>

namespace korbix {
namespace {

TEST(MusicalKey, NamesAndWheelCodes) {
  struct Case {
    MusicalKey key;
    const char* name;
    const char* camelot;
    const char* openKey;
  };
  const Case cases[] = {
      {{0, false}, "C major", "8B", "1d"},   {{9, true}, "A minor", "8A", "1m"},
      {{7, false}, "G major", "9B", "2d"},   {{4, true}, "E minor", "9A", "2m"},
      {{11, false}, "B major", "1B", "6d"},  {{8, true}, "G# minor", "1A", "6m"},
      {{6, false}, "F# major", "2B", "7d"},  {{3, true}, "Eb minor", "2A", "7m"},
      {{5, false}, "F major", "7B", "12d"},  {{2, true}, "D minor", "7A", "12m"},
      {{10, false}, "Bb major", "6B", "11d"}, {{1, false}, "Db major", "3B", "8d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.key.name(), c.name);
    EXPECT_EQ(c.key.camelot(), c.camelot);
    EXPECT_EQ(c.key.openKey(), c.openKey);
    EXPECT_EQ(MusicalKey::fromName(c.name), c.key);
  }
  EXPECT_FALSE(MusicalKey::fromName("H major"));
}

TEST(MusicalKey, ClashesOnTheCamelotWheel) {
  struct Case {
    const char* from;
    const char* to;
    bool clash;
    int hours;
  };
  const Case cases[] = {
      {"A minor", "A minor", false, 0},  // the same key
      {"A minor", "E minor", false, 1},  // an hour on (8A to 9A)
      {"A minor", "D minor", false, 1},  // an hour back (8A to 7A)
      {"A minor", "C major", false, 0},  // its relative major (8A to 8B)
      {"A minor", "G major", true, 1},   // an hour and the letter (8A to 9B)
      {"A minor", "B minor", true, 2},   // two hours (8A to 10A)
      {"B major", "E major", false, 1},  // across 12 (1B to 12B)
      {"C major", "F# major", true, 6},  // the far side (8B to 2B)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    const MusicalKey from = *MusicalKey::fromName(c.from);
    const MusicalKey to = *MusicalKey::fromName(c.to);
    EXPECT_EQ(keysClash(from, to), c.clash);
    EXPECT_EQ(wheelStep(from, to).hours, c.hours);
  }
}

}  // namespace
}  // namespace korbix
