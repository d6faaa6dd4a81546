// The track list and the cue sheet of a mix, read back by the program's own cue sheet reader.

#include "recording/track_list.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cdtime/cd_time.h"
#include "discs/cue_sheet.h"
#include "external_tool.h"

namespace korbix {
namespace {

TEST(TrackList, NamesEachEntryAtItsStartInTheFile) {
  const std::vector<PlayedEntry> entries = {
      {SampleFrames(1000), "Old", "Before the file"},  // started before the recording: not in it
      {SampleFrames(44100 + 1000), "Disc A", "One"},
      {SampleFrames(44100 + 1000 + 61 * 44100 + 441), "Disc B", "Two"},
      {SampleFrames(44100 + 1000 + 3600 * 44100), "Disc A", "Three"},
  };
  EXPECT_EQ(trackListText(entries, SampleFrames(44100)),
            "0:00:00.023\tDisc A\tOne\n"
            "0:01:01.033\tDisc B\tTwo\n"
            "1:00:00.023\tDisc A\tThree\n");
}

TEST(TrackList, NeverListsAnEntryBeforeItsFirstSample) {
  // A sample lasts 1/44100 s, so most samples start inside a millisecond: the list gives the first
  // millisecond mark at or after the start, never the one before it.
  struct Case {
    int64_t firstSample;
    const char* listed;
  };
  const Case cases[] = {
      {0, "0:00:00.000"},       {1, "0:00:00.001"},         {44, "0:00:00.001"},
      {45, "0:00:00.002"},      {441, "0:00:00.010"},       {442, "0:00:00.011"},
      {44099, "0:00:01.000"},   {44100, "0:00:01.000"},     {44101, "0:00:01.001"},
      {2645999, "0:01:00.000"}, {158760000, "1:00:00.000"}, {158760001, "1:00:00.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstSample);
    const std::vector<PlayedEntry> entries = {{SampleFrames(c.firstSample + 7), "Disc", "Track"}};
    const std::string text = trackListText(entries, SampleFrames(7));
    EXPECT_EQ(text, std::string(c.listed) + "\tDisc\tTrack\n");
  }
}

TEST(CueSheetOfTheMix, ReadsBackWithATrackAtEveryEntrysFirstCdFrame) {
  struct Case {
    const char* name;
    SampleFrames origin;
    std::vector<PlayedEntry> entries;
  };
  const Case cases[] = {
      {"first entry at the file's start",
       SampleFrames(0),
       {{SampleFrames(0), "Disc A", "One"},
        {SampleFrames(588 * 3000 + 5), "Disc B", "Two"},
        {SampleFrames(588 * 9000 + 587), "Disc A", "Three"}}},
      {"recording began before the first entry",
       SampleFrames(588 * 10),
       {{SampleFrames(588 * 110), "Disc A", "One"}, {SampleFrames(588 * 200), "Disc B", "Two"}}},
      {"names with quotes", SampleFrames(0), {{SampleFrames(0), "The \"Best\" Of", "Say \"Hi\""}}},
      {"no entry at all", SampleFrames(588 * 10), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = cueSheetText(c.entries, c.origin, "mix.flac");
    const CueSheet sheet = parseCueSheet(text, "mix.cue");
    ASSERT_EQ(sheet.files.size(), 1u);
    EXPECT_EQ(sheet.files[0].name, "mix.flac");
    EXPECT_EQ(sheet.files[0].type, "WAVE") << "the type the cue tools take for any audio file";
    if (c.entries.empty()) {
      // Still a sheet the tools take: the whole file as one track.
      ASSERT_EQ(sheet.tracks.size(), 1u);
      EXPECT_EQ(sheet.tracks[0].indexes.back().offset, 0);
      EXPECT_EQ(sheet.tracks[0].title, "");
      continue;
    }
    ASSERT_EQ(sheet.tracks.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const CueTrack& t = sheet.tracks[i];
      EXPECT_EQ(t.number, static_cast<int>(i) + 1);
      EXPECT_EQ(t.performer.find('"'), std::string::npos);
      EXPECT_EQ(t.title.empty(), false);
      const CueIndex& one = t.indexes.back();
      EXPECT_EQ(one.number, 1);
      // Rounded down: the mark never comes after the entry's first sound.
      EXPECT_EQ(one.offset, (c.entries[i].engineFrame - c.origin).count() / kSamplesPerSector);
    }
    EXPECT_EQ(sheet.tracks[0].title, c.entries[0].trackName.find('"') == std::string::npos
                                         ? c.entries[0].trackName
                                         : std::string("Say 'Hi'"));
    // Whatever comes before the first entry still belongs to the disc: track 1 starts its file.
    EXPECT_EQ(sheet.tracks[0].indexes.front().offset, 0);
    // The sheet lays out: the file of the length of the mix holds every track.
    const int64_t sectors = (c.entries.back().engineFrame - c.origin).count() / kSamplesPerSector + 75;
    EXPECT_NO_THROW(layoutCueSheet(sheet, {sectors}, "mix.cue"));
  }
}

struct HostileNames {
  const char* name;
  std::string diskName;
  std::string trackName;
  std::string listed;  // the entry's line in the track list, after its time
  std::string cueTitle;
  std::string cuePerformer;
};

void PrintTo(const HostileNames& c, std::ostream* out) {
  *out << c.name;
}

class NamesOfAMix : public testing::TestWithParam<HostileNames> {};

TEST_P(NamesOfAMix, KeepEveryEntryOnItsOwnLineOfTheListAndTrackOfTheSheet) {
  // The library may hold any name: one typed in, or one taken in before names were cleaned.
  const HostileNames& c = GetParam();
  const std::vector<PlayedEntry> entries = {{SampleFrames(0), c.diskName, c.trackName},
                                            {SampleFrames(588 * 100), "Next", "After"}};
  EXPECT_EQ(trackListText(entries, SampleFrames(0)),
            "0:00:00.000\t" + c.listed + "\n0:00:01.334\tNext\tAfter\n");
  const CueSheet sheet = parseCueSheet(cueSheetText(entries, SampleFrames(0), "mix.flac"), "mix.cue");
  ASSERT_EQ(sheet.tracks.size(), 2u);
  EXPECT_EQ(sheet.tracks[0].title, c.cueTitle);
  EXPECT_EQ(sheet.tracks[0].performer, c.cuePerformer);
  EXPECT_EQ(sheet.tracks[1].title, "After");
  EXPECT_EQ(sheet.tracks[1].indexes.back().offset, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamesOfAMix,
    testing::Values(HostileNames{"LineEnds", "Disc\r\nA", "One\nTWO", "Disc  A\tOne TWO", "One TWO",
                                 "Disc  A"},
                    HostileNames{"Tabs", "Disc\tA", "\tOne", "Disc A\t One", " One", "Disc A"},
                    HostileNames{"QuotesAndControls", "\"Best\" Of", std::string("Say\0Hi\x1b", 7) + "\x7f",
                                 "\"Best\" Of\tSay Hi  ", "Say Hi  ", "'Best' Of"}));

TEST(CueSheetOfTheMix, IsTakenByTheCueToolsBesideAFileOfEveryType) {
  QTemporaryDir dir;
  const std::vector<PlayedEntry> entries = {{SampleFrames(588 * 75 * 9 + 30), "Disc A", "One"},
                                            {SampleFrames(588 * (75 * 62 + 3) + 100), "Disc B", "Two"},
                                            {SampleFrames(588 * (75 * 3600 + 74)), "Disc A", "Three"}};
  for (const char* name : {"mix.flac", "mix.ogg", "mix.wav"}) {
    SCOPED_TRACE(name);
    const std::string audio = dir.filePath(name).toStdString();
    std::string error;
    ASSERT_TRUE(writeTrackListAndCue(audio, entries, SampleFrames(0), error)) << error;
    const test::ToolRun breaks = test::runTool("cuebreakpoints", {"mix.cue"}, dir.path().toStdString());
    if (!breaks.found) GTEST_SKIP() << "cuebreakpoints is not installed (cuetools)";
    EXPECT_EQ(breaks.err, "");
    // The marks between the tracks, m:ss.ff: the first track begins the file.
    EXPECT_EQ(breaks.out, "1:02.03\n60:00.74\n");
  }
}

TEST(TrackListFiles, GoBesideTheMixWithItsExtensionReplaced) {
  EXPECT_EQ(trackListPath("/music/set one.flac"), "/music/set one.txt");
  EXPECT_EQ(cueSheetPath("/music/set one.flac"), "/music/set one.cue");
  EXPECT_EQ(cueSheetPath("mix.wav"), "mix.cue");
}

}  // namespace
}  // namespace korbix
