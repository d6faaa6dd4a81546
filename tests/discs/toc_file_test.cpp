/*
 * Turns the text of cdrdao TOC files into disc layouts and checks the result or the error message.
 * The work goes in two steps: parseTocFile reads the text into a sheet without knowing how long
 * the files are, and layoutTocSheet places the pieces once it is given those lengths. The tests
 * pass the lengths in as numbers, so none of the sound files named in the texts has to exist. Two
 * tables drive the parameterised tests, one of layouts that must come out and one of texts that
 * must be refused; two single tests look closely at rounding to sectors and at titles and file
 * options.
 */
#include "discs/toc_file.h"

#include <gtest/gtest.h>

#include "discs/disc_image_error.h"
#include "support/malformed_text.h"

namespace korbix {
namespace {

/// The layout of a TOC whose files are whole sectors long.
CueLayout layoutOf(const std::string& text, const std::vector<int64_t>& fileSectors) {
  // layoutTocSheet takes lengths in samples, one for each distinct file in the order of first
  // naming: 1500 sectors become 882000 samples. Errors from either step pass through to the
  // caller.
  std::vector<int64_t> fileSamples;
  for (int64_t sectors : fileSectors) fileSamples.push_back(sectors * kSamplesPerSector);
  return layoutTocSheet(parseTocFile(text, "disc.toc"), fileSamples, "disc.toc");
}

// One row of the layout table. The starts are where each track's INDEX 01 lies, after any pregap,
// and all positions are in sectors from the start of the disc.
struct Shape {
  const char* name;
  std::string text;
  std::vector<int64_t> fileSectors;  // per distinct file, in the order the TOC first names it
  std::vector<int32_t> starts;
  std::vector<bool> audio;
  int32_t leadOut;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shape.
// Failures then show the case's name rather than a dump of its bytes.
void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.name;
}

class TocShapes : public testing::TestWithParam<Shape> {};

TEST_P(TocShapes, LaysOutTracksAsTheDiscHadThem) {
  const Shape& shape = GetParam();
  const CueLayout layout = layoutOf(shape.text, shape.fileSectors);
  std::vector<int32_t> starts;
  std::vector<bool> audio;
  for (const TocTrack& track : layout.toc.tracks) {
    starts.push_back(track.startLba);
    audio.push_back(track.audio);
  }
  EXPECT_EQ(starts, shape.starts);
  EXPECT_EQ(audio, shape.audio);
  EXPECT_EQ(layout.toc.leadOutLba, shape.leadOut);
  // The segments must cover the disc without gap or overlap: each begins where the one before
  // ended, and together they reach the lead-out exactly. Silence has segments too, so pregaps
  // count.
  int64_t at = 0;
  for (const CueSegment& segment : layout.segments) {
    EXPECT_EQ(segment.startSample, at);
    at += segment.samples;
  }
  // Widened before the multiplication, so that the product is computed in 64 bits.
  EXPECT_EQ(at, int64_t{shape.leadOut} * kSamplesPerSector);
}

// As `cdrdao read-toc` writes a disc with CD-Text: one WAV file for the disc, a pregap given by
// START, and the last track running to the file's end.
const std::string kReadTocWithCdText = R"(CD_DA

CD_TEXT {
  LANGUAGE_MAP {
    0 : EN
  }

  LANGUAGE 0 {
    TITLE "Night Drive"
    PERFORMER "The Examples"
    SIZE_INFO { 0, 1, 3, 0, 8, 7, 0, 0, 0, 0, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3,
                0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0}
  }
}

// Track 1
TRACK AUDIO
NO COPY
NO PRE_EMPHASIS
TWO_CHANNEL_AUDIO
CD_TEXT {
  LANGUAGE 0 {
    TITLE "First Light"
    PERFORMER "The Examples"
  }
}
FILE "data.wav" 0 00:10:00

// Track 2
TRACK AUDIO
ISRC "USXXX0000002"
CD_TEXT { LANGUAGE 0 { TITLE "Caf\303\251 \"Noir\"" PERFORMER "A Guest" } }
FILE "data.wav" 00:10:00 00:05:00
START 00:02:00
INDEX 00:01:00

// Track 3
TRACK AUDIO
CD_TEXT {
  LANGUAGE 0 {
    TITLE "D\351j\340 Vu"
  }
  LANGUAGE 1 {
    TITLE "Other language"
  }
}
FILE "data.wav" 00:15:00
)";

// Silence counts as part of its track unless START or PREGAP moves the start. In the second case
// track 1 fills 75 sectors, the pregap of 150 puts track 2 at 225, and track 3 starts at 300 with
// its 30 silent sectors; 300 + 30 + 75 gives the lead-out at 405. In the third, 300 data sectors
// and a pregap of 150 give 450, t02.wav adds 100, and the given length of 44100 samples takes only
// 75 of the 200 sectors of t03.wav: 625.
INSTANTIATE_TEST_SUITE_P(
    RealWorld, TocShapes,
    testing::Values(
        Shape{"ReadTocWithCdText", kReadTocWithCdText, {1500}, {0, 900, 1125}, {true, true, true}, 1500},
        Shape{"SilenceAndPregapAddSilence",
              "CD_DA\nTRACK AUDIO\nFILE \"a.bin\" 0 00:01:00\n"
              "TRACK AUDIO\nPREGAP 00:02:00\nAUDIOFILE \"a.bin\" 00:01:00 00:01:00\n"
              "TRACK AUDIO\nSILENCE 00:00:30\nFILE \"b.wav\" 0\n",
              {150, 75},
              {0, 225, 300},
              {true, true, true},
              405},
        Shape{"DataTrackFirstAndSeveralFiles",
              "CD_ROM\nTRACK MODE1\nDATAFILE \"data.iso\" 00:04:00 // length in bytes: 614400\n"
              "TRACK AUDIO\nPREGAP 00:02:00\nFILE \"t02.wav\" 0\n"
              "TRACK AUDIO\nFILE \"t03.wav\" 0 44100\n",
              {300, 100, 200},
              {0, 450, 550},
              {false, true, true},
              625},
        Shape{"HandWrittenOnOneLineWithComments",
              "/* by hand */ CD_DA TRACK AUDIO FILE \"a.raw\" SWAP #44 0 00:00:50 "
              "TRACK AUDIO ZERO AUDIO 00:00:10 START FILE \"a.raw\" SWAP #44 00:00:50",
              {100},
              {0, 60},
              {true, true},
              110}));

// A length of 0 means the same as none: the rest of the file. The second piece of joined.wav is
// therefore 441000 - 190001 = 250999 samples, and b.wav is taken whole.
TEST(TocFile, PiecesJoinOnAnySampleAndEachTrackFillsUpItsLastSector) {
  // One file of 441000 samples cut at sample 190001, a track of two whole files, and a START
  // without a time 700 samples in: the sheet says where each lies, the notes say what was rounded.
  const TocSheet sheet = parseTocFile(
      "CD_DA\nTRACK AUDIO\nFILE \"joined.wav\" 0 190001\n"
      "TRACK AUDIO\nFILE \"joined.wav\" 190001 0\n"
      "TRACK AUDIO\nAUDIOFILE \"a.wav\" 0\nAUDIOFILE \"b.wav\" 0 0\n"
      "TRACK AUDIO\nSILENCE 700\nSTART\nFILE \"a.wav\" 0 00:01:00\n",
      "disc.toc");
  // The lengths are those of joined.wav, a.wav and b.wav, in the order the text first names them;
  // a.wav keeps its one entry when track 4 names it again.
  const CueLayout layout = layoutTocSheet(sheet, {441000, 132300, 110250}, "disc.toc");
  std::vector<int32_t> starts;
  for (const TocTrack& track : layout.toc.tracks) starts.push_back(track.startLba);
  // As `cdrdao show-toc` lays it out: 190001 samples take 324 sectors, 250999 take 427, 242550
  // take 413, and the START moves on to the track's sector 2.
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 324, 751, 1164 + 2}));
  // Track 4 holds 700 + 44100 = 44800 samples, which need 77 sectors, counted from its beginning
  // at sector 1164 and not from its START.
  EXPECT_EQ(layout.toc.leadOutLba, 1164 + 77);
  // Each row is start on the disc, length, file and position in that file; file -1 is silence.
  // Track 1 needs 324 * 588 = 190512 samples, so 511 silent ones follow its 190001. Where a START
  // is rounded up, no silence goes in: a.wav follows the 700 silent samples at once, and its first
  // 476 samples lie before the track's start.
  const std::vector<CueSegment> expected = {
      {0, 190001, 0, 0},      {190001, 511, -1, 0},   {190512, 250999, 0, 190001}, {441511, 77, -1, 0},
      {441588, 132300, 1, 0}, {573888, 110250, 2, 0}, {684138, 294, -1, 0},        {684432, 700, -1, 0},
      {685132, 44100, 1, 0},  {729232, 476, -1, 0}};
  // Stops here when the counts differ, as the loop indexes both lists.
  ASSERT_EQ(layout.segments.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(layout.segments[i].startSample, expected[i].startSample) << i;
    EXPECT_EQ(layout.segments[i].samples, expected[i].samples) << i;
    EXPECT_EQ(layout.segments[i].file, expected[i].file) << i;
    EXPECT_EQ(layout.segments[i].fileSample, expected[i].fileSample) << i;
  }
  // Both 476s come from the same remainder: 700 samples reach 112 into a sector, and 588 - 112 =
  // 476. The filled tracks share one note, with the amounts in track order.
  EXPECT_EQ(
      layout.notes,
      (std::vector<std::string>{
          "disc.toc: tracks 1, 2, 3 and 4 end inside a sector; silence fills each up to the sector's "
          "end (511, 77, 294 and 476 samples)",
          "disc.toc: line 11: START lies 700 samples into track 4, inside a sector; the track starts at "
          "the next sector, 476 samples later"}));
}

// The text is a raw string literal, so the parser itself receives the backslashes and has to
// decode \" and the octal bytes. Octal 351 and 340 are E9 and E0, which are not valid UTF-8 where
// they stand, while 303 251 already is. Track 3 also has a title in LANGUAGE 1, which must not
// replace the one from LANGUAGE 0.
TEST(TocFile, KeepsTheFirstLanguagesTitlesAndTheFilesAsWritten) {
  const TocSheet sheet = parseTocFile(kReadTocWithCdText, "disc.toc");
  EXPECT_EQ(sheet.title, "Night Drive");
  EXPECT_EQ(sheet.performer, "The Examples");
  ASSERT_EQ(sheet.tracks.size(), 3u);
  EXPECT_EQ(sheet.tracks[0].title, "First Light");
  EXPECT_EQ(sheet.tracks[1].title, "Caf\xC3\xA9 \"Noir\"");  // UTF-8 bytes stay as they are
  EXPECT_EQ(sheet.tracks[1].performer, "A Guest");
  EXPECT_EQ(sheet.tracks[2].title, "D\xC3\xA9j\xC3\xA0 Vu");  // ISO 8859-1 becomes UTF-8
  ASSERT_EQ(sheet.files.size(), 1u);                          // one file, named three times
  EXPECT_EQ(sheet.files[0].name, "data.wav");

  // SWAP, #44 and the closing 0 are three separate things: byte order, bytes to skip, and the
  // start within the audio. RW_RAW makes each sector in the file 96 bytes longer than its 2352
  // bytes of audio.
  const TocSheet swapped = parseTocFile("CD_DA TRACK AUDIO RW_RAW FILE \"a.raw\" SWAP #44 0", "x.toc");
  ASSERT_EQ(swapped.files.size(), 1u);
  EXPECT_TRUE(swapped.files[0].swap);
  EXPECT_EQ(swapped.files[0].byteOffset, 44);
  EXPECT_EQ(swapped.files[0].sectorBytes, 2352 + 96);
}

using Malformed = test::MalformedText;

class TocErrors : public testing::TestWithParam<Malformed> {};

TEST_P(TocErrors, NamesTheFileTheLineAndTheReason) {
  const Malformed& bad = GetParam();
  try {
    layoutOf(bad.text, bad.fileSectors);
    // Reached only when nothing was thrown. An exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "accepted: " << bad.text;
  } catch (const DiscImageError& error) {
    EXPECT_EQ(std::string(error.what()), bad.message);
  }
}

const std::string kTrack = "CD_DA\nTRACK AUDIO\n";

// A file without a length is as long as the list says, so a START behind it can be judged only
// with the lengths known: 00:02:00 is 150 sectors, all that a.bin has, and the error names the
// TRACK line. With a length in the text, as in StartBeyondTheTrack, the START line itself is
// named. In quoted garbage a "?" stands for each unprintable character, not each byte: e2 80 ae is
// one character and gives one. The NUL is added as a char because a string literal passed as a C
// string would end there.
INSTANTIATE_TEST_SUITE_P(
    Lines, TocErrors,
    testing::Values(
        Malformed{"NoTrack", "CD_DA\n// nothing\n", {}, "disc.toc: the TOC file has no TRACK"},
        Malformed{"FileBeforeTrack",
                  "CD_DA\nFILE \"a.bin\" 0\n",
                  {},
                  "disc.toc: line 2: \"FILE\" comes before any TRACK"},
        Malformed{
            "UnknownMode", "CD_DA\nTRACK MODE9\n", {}, "disc.toc: line 2: track mode \"MODE9\" is not known"},
        Malformed{"EmptyTrack", kTrack + "NO COPY\n", {}, "disc.toc: line 2: track 1 is empty"},
        Malformed{"UnclosedQuote",
                  kTrack + "FILE \"a.bin 0\n",
                  {},
                  "disc.toc: line 3: the quoted text is not closed"},
        Malformed{"SecondsOutOfRange",
                  kTrack + "FILE \"a.bin\" 0 00:61:00\n",
                  {},
                  "disc.toc: line 3: FILE length time \"00:61:00\" is not of the form mm:ss:ff"},
        Malformed{"StartInSamplesNotWholeSectors",
                  kTrack + "SILENCE 1000\nSTART 150\n",
                  {},
                  "disc.toc: line 4: START time 150 samples is not a whole number of sectors of 588 samples"},
        Malformed{"FileWithoutStart",
                  kTrack + "FILE \"a.bin\"\nTRACK AUDIO\n",
                  {},
                  "disc.toc: line 4: FILE start needs a time (mm:ss:ff), not \"TRACK\""},
        Malformed{"BeyondTheFilesEnd",
                  kTrack + "FILE \"a.bin\" 00:01:00 00:02:00\n",
                  {150},
                  "disc.toc: line 3: the piece lies beyond the end of \"a.bin\""},
        Malformed{"StartBeyondTheTrack",
                  kTrack + "FILE \"a.bin\" 0 00:01:00\nSTART 00:02:00\n",
                  {},
                  "disc.toc: line 4: START lies beyond what the track holds so far"},
        Malformed{"StartWithoutTimeAtTheEndOfAnOpenFile",
                  kTrack + "FILE \"a.bin\" 0\nSTART\n",
                  {150},
                  "disc.toc: line 2: track 1 has nothing after its START"},
        Malformed{"StartBeyondAnOpenFile",
                  kTrack + "FILE \"a.bin\" 0\nSTART 00:02:00\n",
                  {150},
                  "disc.toc: line 2: track 1 has nothing after its START"},
        Malformed{"NothingAfterStart",
                  kTrack + "SILENCE 00:01:00\nSTART\n",
                  {},
                  "disc.toc: line 2: track 1 has nothing after its START"},
        Malformed{
            "UnknownKeyword", kTrack + "BOGUS 1\n", {}, "disc.toc: line 3: \"BOGUS\" is not a TOC keyword"},
        Malformed{"DataFileInAudioTrack",
                  kTrack + "DATAFILE \"d.iso\"\n",
                  {},
                  "disc.toc: line 3: DATAFILE in an AUDIO track: audio tracks take FILE"},
        Malformed{"FileInDataTrack",
                  "CD_ROM\nTRACK MODE1\nFILE \"a.wav\" 0\n",
                  {},
                  "disc.toc: line 3: FILE in a MODE1 track: data tracks take DATAFILE"},
        Malformed{"FifoTrack",
                  kTrack + "FIFO \"/tmp/pipe\" 00:10:00\n",
                  {},
                  "disc.toc: line 3: FIFO tracks are not played: the audio must be in a file"},
        Malformed{"CdTextNotClosed",
                  "CD_DA\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"x\"\n  }\n",
                  {},
                  "disc.toc: line 2: CD_TEXT's \"{\" is not closed"},
        Malformed{"CdTextTitleWithoutText",
                  "CD_TEXT { LANGUAGE 0 {\nTITLE 12 } }\n",
                  {},
                  "disc.toc: line 2: TITLE needs a quoted text, not \"12\""},
        Malformed{
            "CommentNotClosed", "CD_DA\n/* to the end\n", {}, "disc.toc: line 2: the comment is not closed"},
        // Garbage quoted in a message reaches a terminal or a box: printable text only.
        Malformed{"GarbageAsAKeyword",
                  kTrack + "\x1b[2J\x07\xff\xfe\xe2\x80\xae 1\n",
                  {},
                  "disc.toc: line 3: \"?[2J????\" is not a TOC keyword"},
        Malformed{"GarbageWhereATextBelongs",
                  std::string("CD_TEXT { LANGUAGE 0 {\nTITLE \x9b") + '\0' + "31m } }\n",
                  {},
                  "disc.toc: line 2: TITLE needs a quoted text, not \"??31m\""},
        Malformed{"StartGivenTwice",
                  kTrack + "PREGAP 00:01:00\nFILE \"a.bin\" 0 00:00:20\nSTART 00:00:10\n",
                  {},
                  "disc.toc: line 5: the track's start is given twice (START or PREGAP)"}));

}  // namespace
}  // namespace korbix
