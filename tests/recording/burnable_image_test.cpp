// A burnable image of a mix: its tracks, its table of contents as cdrdao and the cue tools read it,
// and its audio in the byte order they expect.

#include "recording/burnable_image.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "external_tool.h"
#include "outputs/sound_file_writer.h"

namespace korbix {
namespace {

// Sample frames in one CD sector. Positions of entries below are built in sample frames, so a
// multiple of this lies exactly on a sector and anything added to it lies between two.
constexpr int64_t kSector = 588;
constexpr int64_t kSecond = 75 * kSector;

// What one track should come out as. The first three fields count sectors and the lead counts
// sample frames, so the entry's first sample is at (start + pregap) * 588 + lead from the start of
// the audio.
struct Expected {
  int32_t start;
  int32_t length;
  // Sectors of the track that pass before its entry comes in. They are part of the length: the
  // second case expects all 30 * 75 sectors with 3 of them as pregap.
  int32_t pregap;
  int64_t lead;
  std::string title;
  // How many further entries play inside this track without getting one of their own.
  size_t joined;
};

TEST(DiscTracks, StartEachEntryOnTheSectorOfItsFirstSampleAndKeepEveryTrackBurnable) {
  struct Case {
    const char* name;
    // Where the audio begins on the clock that the entries' positions use. With 1000, the entry at
    // 10 came before the audio and the entry at 1000 opens the first track.
    SampleFrames origin;
    SampleFrames audio;
    std::vector<PlayedEntry> entries;
    std::vector<Expected> tracks;
  };
  // In the first case "Two" begins 587 samples into sector 1500, so its track starts there with a
  // lead of 587. The 5 samples past the minute need one more sector, which makes the last track 20
  // * 75 + 1 long. In the third, "Brief" has only 2 s before "Three" and joins "One", while "Too
  // late" has 3 s before the end and joins "Three".
  const Case cases[] = {
      {"starts between sectors are rounded down, the lead kept; before the file is left out",
       SampleFrames(1000),
       SampleFrames(60 * kSecond + 5),
       {{SampleFrames(10), "Old", "Before"},
        {SampleFrames(1000), "A", "One"},
        {SampleFrames(1000 + 20 * kSecond + 587), "B", "Two"},
        {SampleFrames(1000 + 40 * kSecond + 1), "A", "Three"}},
       {{0, 20 * 75, 0, 0, "One", 0}, {20 * 75, 20 * 75, 0, 587, "Two", 0}, {40 * 75, 20 * 75 + 1, 0, 1, "Three", 0}}},
      {"a mix that begins before its first entry gives it a pregap",
       SampleFrames(0),
       SampleFrames(30 * kSecond),
       {{SampleFrames(3 * kSector + 7), "A", "One"}},
       {{0, 30 * 75, 3, 7, "One", 0}}},
      {"of entries less than 4 s apart the later keeps the track; so does an entry 4 s before the end",
       SampleFrames(0),
       SampleFrames(60 * kSecond),
       {{SampleFrames(0), "A", "One"},
        {SampleFrames(20 * kSecond), "B", "Brief"},
        {SampleFrames(22 * kSecond), "A", "Three"},
        {SampleFrames(57 * kSecond), "B", "Too late"}},
       {{0, 22 * 75, 0, 0, "One", 1}, {22 * 75, 38 * 75, 0, 0, "Three", 1}}},
      {"no entry: one track; a tiny mix is padded to the shortest track",
       SampleFrames(0),
       SampleFrames(100),
       {},
       {{0, 4 * 75, 0, 0, "", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DiscTrack> tracks = discTracks(c.entries, c.origin, c.audio);
    // Fatal, because the loop below indexes both lists by the same number.
    ASSERT_EQ(tracks.size(), c.tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(tracks[i].start.count(), c.tracks[i].start);
      EXPECT_EQ(tracks[i].length.count(), c.tracks[i].length);
      EXPECT_EQ(tracks[i].pregap.count(), c.tracks[i].pregap);
      EXPECT_EQ(tracks[i].lead.count(), c.tracks[i].lead);
      EXPECT_EQ(tracks[i].title, c.tracks[i].title);
      EXPECT_EQ(tracks[i].joined.size(), c.tracks[i].joined);
    }
  }
}

TEST(DiscTracks, PastNinetyNineTracksTheRestPlayInTheLast) {
  std::vector<PlayedEntry> entries;
  // Five seconds apart, so that no entry is joined for being too short and only the limit of 99
  // tracks is at work.
  for (int i = 0; i < 101; ++i) entries.push_back({SampleFrames(i * 5 * kSecond), "A", std::to_string(i + 1)});
  const std::vector<DiscTrack> tracks = discTracks(entries, SampleFrames(0), SampleFrames(101 * 5 * kSecond));
  ASSERT_EQ(tracks.size(), 99u);
  EXPECT_EQ(tracks.back().title, "99");
  // Entries 100 and 101 join number 99, whose track then lasts three spacings of 5 s, or 1125
  // sectors.
  EXPECT_EQ(tracks.back().joined.size(), 2u);
  EXPECT_EQ(tracks.back().length.count(), 3 * 5 * 75);
}

/// Lines of a tool's output that hold `word`.
std::vector<std::string> linesWith(const std::string& text, const std::string& word) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find(word) != std::string::npos) found.push_back(line);
  return found;
}

// Each test gets a fresh folder, removed with the fixture, holding mix.bin and mix.toc side by
// side. The tools run inside it and are given the bare file name.
class DiscImageFiles : public ::testing::Test {
 protected:
  /// Writes an image of `frames` frames of a ramp (left up, right down), its entries `entries`.
  void writeImage(int64_t frames, const std::vector<PlayedEntry>& entries, const std::string& title) {
    std::vector<int16_t> ramp;
    for (int64_t i = 0; i < frames; ++i) {
      // The wrap at 30000 keeps both channels within 16 bits. Opposite signs let a swap of left
      // and right show as well as a wrong byte order.
      ramp.push_back(static_cast<int16_t>(i % 30000));
      ramp.push_back(static_cast<int16_t>(-(i % 30000)));
    }
    std::string error;
    // The sound file is written first, then the table of contents that describes it, both for the
    // same number of frames.
    ASSERT_TRUE(writeSoundFile(binPath(), ramp, error, discAudioFormat())) << error;
    ASSERT_TRUE(writeDiscImage(tocPath(), entries, SampleFrames(0), SampleFrames(frames), title, error)) << error;
  }
  std::string tocPath() const { return dir_.filePath("mix.toc").toStdString(); }
  std::string binPath() const { return dir_.filePath("mix.bin").toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(DiscImageFiles, CdrdaoReadsTheTracksAndTheSamplesInTheirOrder) {
  const int64_t frames = 10 * kSecond + 100;  // not a whole sector: the last is padded
  writeImage(frames, {{SampleFrames(0), "A", "One"}, {SampleFrames(5 * kSecond + 3), "B", "Two"}}, "Set");
  EXPECT_EQ(std::filesystem::file_size(binPath()), static_cast<uintmax_t>((10 * 75 + 1) * 2352));

  const test::ToolRun toc = test::runTool("cdrdao", {"show-toc", "mix.toc"}, dir_.path().toStdString());
  // The size check above needs no tool, so it still counts where the rest is skipped.
  if (!toc.found) GTEST_SKIP() << "cdrdao is not installed";
  EXPECT_EQ(toc.exitCode, 0) << toc.err;
  EXPECT_TRUE(linesWith(toc.err + toc.out, "WARNING").empty()) << toc.err;
  // Times are minutes:seconds:sectors. The second entry lies 3 samples past sector 375 and its
  // track still starts on 375; the end at 751 includes the padded sector.
  EXPECT_EQ(linesWith(toc.out, "START"),
            (std::vector<std::string>{"          START  00:00:00(     0)", "          START  00:05:00(   375)"}));
  EXPECT_EQ(linesWith(toc.out, "END"),
            (std::vector<std::string>{"          END    00:05:00(   375)", "          END    00:10:01(   751)"}));

  // cdrdao prints the samples it would burn: the ramp, so the byte order is the one it expects.
  const test::ToolRun data = test::runTool("cdrdao", {"show-data", "mix.toc"}, dir_.path().toStdString());
  EXPECT_EQ(data.exitCode, 0) << data.err;
  std::istringstream lines(data.out);
  int64_t seen = 0;
  for (std::string line; std::getline(lines, line);) {
    long long at = 0, left = 0, right = 0;
    // Lines that are not a position with two samples are passed over.
    if (std::sscanf(line.c_str(), "%lld: %lld %lld", &at, &left, &right) != 3) continue;
    // The audio ends at frame 441100 and the last sector at 441588, so the final 488 frames must
    // be zero.
    const bool padding = at >= frames;
    ASSERT_EQ(left, padding ? 0 : at % 30000) << line;
    ASSERT_EQ(right, padding ? 0 : -(at % 30000)) << line;
    ++seen;
  }
  // Without this count the loop would also pass on output in which no line could be read as
  // samples.
  EXPECT_EQ(seen, (10 * 75 + 1) * kSector);
}

TEST_F(DiscImageFiles, CdTextNamesTheDiscAndEveryTrack) {
  writeImage(10 * kSecond, {{SampleFrames(0), "Disc A", "One"}, {SampleFrames(5 * kSecond), "Disc B", "Two"}}, "My set");
  const test::ToolRun text = test::runTool("cueprint", {"-i", "toc", "-d", "%T|%P\n", "-t", "%n|%t|%p\n", "mix.toc"},
                                           dir_.path().toStdString());
  if (!text.found) GTEST_SKIP() << "cueprint (cuetools) is not installed";
  EXPECT_EQ(text.exitCode, 0) << text.err;
  // An entry's first name is its track's performer and its second the title. Only a title was
  // given for the disc; its performer comes from the image writer.
  EXPECT_EQ(text.out, "My set|Various Artists\n1|One|Disc A\n2|Two|Disc B\n");
}

TEST_F(DiscImageFiles, NamesWithQuotesBackslashesAndForeignLettersStayReadable) {
  // The names are UTF-8. The literal before "ara" is split because a hex escape takes in every hex
  // digit that follows, and "a" is one.
  writeImage(10 * kSecond,
             {{SampleFrames(0), "Disc \"Q\"", "Caf\xc3\xa9"}, {SampleFrames(5 * kSecond), "Back\\", "\xd0\x96" "ara"}},
             "Line\nbreak");
  std::ifstream in(tocPath());
  const std::string toc{std::istreambuf_iterator<char>(in), {}};
  // In ISO 8859-1, as CD-Text holds it, written as octal escapes; a letter outside it is "?".
  for (const char* text : {"\"Disc \\042Q\\042\"", "\"Caf\\351\"", "\"Back\\134\"", "\"?ara\"", "\"Line break\""})
    EXPECT_NE(toc.find(text), std::string::npos) << text << " in\n" << toc;
  // The strict check, which refuses a table of contents with anything a burner could trip on.
  const test::ToolRun check = test::runTool("cdrdao", {"toc-info", "mix.toc"}, dir_.path().toStdString());
  if (!check.found) GTEST_SKIP() << "cdrdao is not installed";
  // The search above covers only the expected spellings; this shows that cdrdao can parse the
  // whole file with them in it.
  EXPECT_EQ(check.exitCode, 0) << check.err;
}

}  // namespace
}  // namespace korbix
