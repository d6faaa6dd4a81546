/*
 * Checks how cue sheet text becomes a disc layout, without opening an audio file. The text goes
 * through parseCueSheet, and layoutCueSheet then combines the parsed sheet with the file lengths,
 * which the tests supply as plain sector counts. One table holds sheets that must be accepted,
 * with their track starts and lead-out; another holds sheets that must be refused, with the exact
 * message. A single test between them looks at the parsed sheet before any layout is made.
 */
#include "discs/cue_sheet.h"

#include <gtest/gtest.h>

#include "discs/disc_image_error.h"
#include "support/cd_time_helpers.h"
#include "support/malformed_text.h"

namespace korbix {
namespace {

using test::kMinute;
using test::kSecond;

// Runs both steps, so a failure in parsing and one found only during layout reach the caller the
// same way, as an exception. fileSectors has one entry per FILE line, in the order of the sheet.
// No file named disc.cue is needed: the name is what the messages start with.
CueLayout layoutOf(const std::string& text, const std::vector<int64_t>& fileSectors) {
  return layoutCueSheet(parseCueSheet(text, "disc.cue"), fileSectors, "disc.cue");
}

std::vector<int32_t> startsOf(const DiscToc& toc) {
  std::vector<int32_t> starts;
  for (const TocTrack& track : toc.tracks) starts.push_back(track.startLba);
  return starts;
}

// One accepted sheet with the layout it must give; all positions are in sectors, 75 to the second.
struct Shape {
  const char* name;
  std::string text;
  // Length of each file the sheet names, in FILE order; this stands in for measuring real files.
  std::vector<int64_t> fileSectors;
  std::vector<int32_t> starts;
  int32_t leadOut;
};

// Found by GoogleTest through the argument's type; a failing case is then reported by its name
// instead of a dump of the struct.
void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.name;
}

class CueShapes : public testing::TestWithParam<Shape> {};

TEST_P(CueShapes, LaysOutTracksAsTheDiscHadThem) {
  const Shape& shape = GetParam();
  const CueLayout layout = layoutOf(shape.text, shape.fileSectors);
  EXPECT_EQ(startsOf(layout.toc), shape.starts);
  EXPECT_EQ(layout.toc.leadOutLba, shape.leadOut);
  // Lengths run from one start to the next, and the segments cover the disc without a gap.
  for (size_t i = 0; i < layout.toc.tracks.size(); ++i) {
    // The last track has no following start, so it ends at the lead-out. In OneFileForTheDisc,
    // track 3 starts at 05:30:10, which is 24760, and ends at 30000, giving 5240 sectors.
    const int32_t end = i + 1 < shape.starts.size() ? shape.starts[i + 1] : shape.leadOut;
    EXPECT_EQ(layout.toc.tracks[i].lengthSectors, end - shape.starts[i]) << "track " << i + 1;
    EXPECT_EQ(layout.toc.tracks[i].number, static_cast<int>(i) + 1);
  }
  // Running position in samples, not sectors: each segment must begin exactly where the one before
  // it ended, which rules out both gaps and overlaps.
  int64_t at = 0;
  for (const CueSegment& segment : layout.segments) {
    EXPECT_EQ(segment.startSample, at);
    at += segment.samples;
  }
  // Compared with the lead-out and not with the sum of the track lengths, because audio may lie
  // before track 1: in HiddenAudioBeforeTrackOne the track starts at 30 seconds while the segments
  // still start at 0.
  EXPECT_EQ(at, int64_t{shape.leadOut} * kSamplesPerSector);
}

// Gaps decide most of the numbers. A gap held in a file adds nothing to the disc: with INDEX 01
// two seconds into the second file, track 2 starts at 18000 + 150 = 18150 and the lead-out stays
// at the files' total of 27000. PREGAP and POSTGAP do add silence: one second after track 1 and
// two before track 2 move that start to 18225 and the lead-out to 27225. In both cases the gap
// counts towards the length of track 1, since lengths run from start to start.
INSTANTIATE_TEST_SUITE_P(
    RealWorld, CueShapes,
    testing::Values(
        Shape{"OneFileForTheDisc",
              "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
              "    INDEX 00 01:58:00\n    INDEX 01 02:00:00\n  TRACK 03 AUDIO\n    INDEX 01 05:30:10\n",
              {30000},
              {0, 2 * kMinute, 5 * kMinute + 30 * kSecond + 10},
              30000},
        Shape{"OneFilePerTrackGapInPreviousFile",
              // The gap of track 2 lies at the end of the first file; the FILE line comes between
              // INDEX 00 and INDEX 01, as most rippers write it.
              "FILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
              "    INDEX 00 03:58:00\nFILE \"02.wav\" WAVE\n    INDEX 01 00:00:00\n",
              {4 * kMinute, 2 * kMinute},
              {0, 4 * kMinute},
              6 * kMinute},
        Shape{"OneFilePerTrackGapInOwnFile",
              "FILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\nFILE \"02.wav\" WAVE\n"
              "  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n",
              {4 * kMinute, 2 * kMinute},
              {0, 4 * kMinute + 2 * kSecond},
              6 * kMinute},
        Shape{"PregapAndPostgapAreSilenceAdded",
              "FILE \"01.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n    POSTGAP 00:01:00\n"
              "FILE \"02.wav\" WAVE\n  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:00:00\n",
              {4 * kMinute, 2 * kMinute},
              {0, 4 * kMinute + 3 * kSecond},
              6 * kMinute + 3 * kSecond},
        Shape{"LowerCaseCrLfUnquotedNoFinalNewline",
              "file My Disc.bin binary\r\n  track 01 audio\r\n    index 01 00:00:00\r\n  track 02 audio\r\n"
              "    index 01 01:00:00",
              {3 * kMinute},
              {0, kMinute},
              3 * kMinute},
        Shape{"RemsTitlesAndUnknownKeywords",
              "\xEF\xBB\xBFREM GENRE Electronic\nCATALOG 0000000000000\nPERFORMER \"Someone\"\nTITLE "
              "\"Album\"\n"
              "FILE \"a b.flac\" WAVE\n  TRACK 01 AUDIO\n    FLAGS DCP\n    ISRC XX0000000000\n"
              "    TITLE \"One\"\n    SONGWRITER \"x\"\n    INDEX 01 00:00:00\n    INDEX 02 00:30:00\n"
              "    FROBNICATE 12\n",
              {kMinute},
              {0},
              kMinute},
        Shape{"HiddenAudioBeforeTrackOne",
              "FILE \"disc.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:30:00\n",
              {kMinute},
              {30 * kSecond},
              kMinute},
        Shape{"EnhancedCdWithDataTrack",
              "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 MODE1/2352\n"
              "    INDEX 01 02:00:00\n",
              {3 * kMinute},
              {0, 2 * kMinute},
              3 * kMinute}),
    [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// Covers what the parser must keep for later steps: quoted and bare names, the titles of disc and
// track, how each file is to be read, and which tracks carry audio.
TEST(CueSheet, KeepsNamesTypesTitlesAndModes) {
  const CueSheet sheet = parseCueSheet(
      "PERFORMER Someone\nTITLE \"The Album\"\nFILE \"a b.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\n"
      "INDEX 01 00:00:00\nFILE track two.raw MOTOROLA\nTRACK 02 MODE1/2048\nINDEX 01 00:00:00\n"
      "FILE \"c.bin\"\nTRACK 03 CDG\nINDEX 01 00:00:00\n",
      "disc.cue");
  // An assertion, because the lines below index into the files.
  ASSERT_EQ(sheet.files.size(), 3u);
  EXPECT_EQ(sheet.files[0].name, "a b.flac");
  EXPECT_EQ(sheet.files[0].kind, CueFileKind::Decoded);
  EXPECT_EQ(sheet.files[1].name, "track two.raw");
  EXPECT_EQ(sheet.files[1].kind, CueFileKind::BigEndianPcm);
  // The FILE line gives no sector size; it comes from the mode of the track in that file, here
  // MODE1/2048.
  EXPECT_EQ(sheet.files[1].sectorBytes, 2048);
  EXPECT_EQ(sheet.files[2].kind, CueFileKind::LittleEndianPcm);  // no type: raw by its extension
  // A CD+G sector holds the 2352 bytes of audio followed by 96 bytes of subchannel data.
  EXPECT_EQ(sheet.files[2].sectorBytes, 2448);
  EXPECT_EQ(cueTitle(sheet.performer, sheet.title), "Someone - The Album");
  EXPECT_EQ(sheet.tracks[0].title, "One");
  EXPECT_TRUE(sheet.tracks[0].audio);
  EXPECT_FALSE(sheet.tracks[1].audio);
  EXPECT_TRUE(sheet.tracks[2].audio);  // CD+G carries audio
}

using Malformed = test::MalformedText;

class CueErrors : public testing::TestWithParam<Malformed> {};

TEST_P(CueErrors, NamesTheSheetTheLineAndTheReason) {
  const Malformed& bad = GetParam();
  try {
    // Goes through layout as well as parsing, because some cases, such as IndexBeyondFileEnd, are
    // well formed and fail only against the file lengths.
    layoutOf(bad.text, bad.fileSectors);
    FAIL() << "accepted: " << bad.text;
  } catch (const DiscImageError& error) {
    // The whole message is compared, so the sheet's name, the line number and the wording are all
    // fixed by the table.
    EXPECT_EQ(std::string(error.what()), bad.message);
  }
}

const std::string kHead = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n";

// The line reported is the one to correct, which need not be where the parser noticed the problem:
// a track without INDEX 01, or an empty one, is reported at its own TRACK line. Faults of the
// sheet as a whole, such as NoTrack and DiscTooLong, carry no line number. The limits work out as
// follows: INDEX 01 at 00:02:00 is sector 150 of a file with 100; in IndexGoesBack sector 375
// follows sector 750; and 1000 sectors with a POSTGAP of 300 minutes make 1351000, above the
// 1147500 of 255 minutes.
INSTANTIATE_TEST_SUITE_P(
    Lines, CueErrors,
    testing::Values(
        Malformed{"TrackBeforeFile",
                  "TRACK 01 AUDIO\nINDEX 01 00:00:00\n",
                  {},
                  "disc.cue: line 1: TRACK comes before any FILE"},
        Malformed{"IndexBeforeTrack",
                  "FILE \"a.wav\" WAVE\nINDEX 01 00:00:00\n",
                  {1},
                  "disc.cue: line 2: INDEX comes before any TRACK"},
        Malformed{"SecondsOutOfRange",
                  kHead + "INDEX 01 00:60:00\n",
                  {1},
                  "disc.cue: line 3: INDEX time \"00:60:00\" is not of the form mm:ss:ff"},
        Malformed{"ShortTime",
                  kHead + "INDEX 01 1:2\n",
                  {1},
                  "disc.cue: line 3: INDEX time \"1:2\" is not of the form mm:ss:ff"},
        Malformed{"IndexWithoutTime", kHead + "INDEX 01\n", {1}, "disc.cue: line 3: INDEX has no time"},
        Malformed{"PregapFramesOutOfRange",
                  kHead + "PREGAP 00:02:75\nINDEX 01 00:00:00\n",
                  {1},
                  "disc.cue: line 3: PREGAP time \"00:02:75\" is not of the form mm:ss:ff"},
        Malformed{"IndexZeroAfterOne",
                  kHead + "INDEX 01 00:00:00\nINDEX 00 00:00:00\n",
                  {1},
                  "disc.cue: line 4: INDEX 00 comes after INDEX 01"},
        Malformed{"IndexTwoBeforeOne",
                  kHead + "INDEX 00 00:00:00\nINDEX 02 00:01:00\n",
                  {100},
                  "disc.cue: line 4: INDEX 02 comes before INDEX 01"},
        Malformed{"TrackWithoutIndexOne",
                  kHead + "INDEX 00 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
                  {1},
                  "disc.cue: line 2: track 1 has no INDEX 01"},
        Malformed{"TrackNumberSkipped",
                  kHead + "INDEX 01 00:00:00\nTRACK 03 AUDIO\n",
                  {1},
                  "disc.cue: line 4: track 3 does not follow track 1"},
        Malformed{"TrackZero",
                  "FILE \"a.wav\" WAVE\nTRACK 00 AUDIO\n",
                  {1},
                  "disc.cue: line 2: track number \"00\" is not a number from 1 to 99"},
        Malformed{"UnknownMode",
                  "FILE \"a.wav\" WAVE\nTRACK 01 VIDEO\n",
                  {1},
                  "disc.cue: line 2: track mode \"VIDEO\" is not known"},
        Malformed{"UnclosedFileQuote",
                  "FILE \"a.wav WAVE\n",
                  {},
                  "disc.cue: line 1: the quoted file name is not closed"},
        Malformed{"FileWithoutName", "FILE\n", {}, "disc.cue: line 1: FILE has no file name"},
        Malformed{"UnclosedTitleQuote",
                  kHead + "TITLE \"One\nINDEX 01 00:00:00\n",
                  {1},
                  "disc.cue: line 3: the quoted text is not closed"},
        Malformed{"NoTrack", "REM only a remark\r\n\r\n", {}, "disc.cue: the cue sheet has no TRACK"},
        Malformed{"MixedSectorSizes",
                  "FILE \"d.bin\" BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
                  "INDEX 01 00:10:00\n",
                  {10000},
                  "disc.cue: line 4: track 2 has 2352-byte sectors but \"d.bin\" holds 2048-byte sectors"},
        // Found only once the files' lengths are known:
        Malformed{"IndexBeyondFileEnd",
                  kHead + "INDEX 01 00:02:00\n",
                  {100},
                  "disc.cue: line 3: INDEX 01 lies beyond the end of \"a.wav\""},
        Malformed{"IndexGoesBack",
                  kHead + "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:10:00\nTRACK 03 AUDIO\n"
                          "INDEX 01 00:05:00\n",
                  {10000},
                  "disc.cue: line 7: INDEX 01 lies before the index before it"},
        Malformed{"EmptyTrack",
                  kHead + "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
                  {1000},
                  "disc.cue: line 2: track 1 is empty"},
        Malformed{"DiscTooLong",
                  kHead + "INDEX 01 00:00:00\nPOSTGAP 300:00:00\n",
                  {1000},
                  "disc.cue: the disc would be longer than 255 minutes"}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korbix
