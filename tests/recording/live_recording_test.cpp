// A recording of the running program, on the simulated clock: the file is the timeline the
// listener heard, its quiet stretches kept as silence whether or not the output rendered them, and
// the track list and the cue sheet beside it, kept up to date as entries start, put every entry on
// its first sample in the file, the entry already playing when the recording began at its start.

#include "recording/live_recording.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cdtime/positions.h"
#include "discs/cue_sheet.h"
#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "external_tool.h"
#include "quiet_skipping_output.h"
#include "recording/played_log.h"
#include "recording/track_list.h"
#include "runtime/sim_clock.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

using Quiet = QuietSkippingOutput::Quiet;

constexpr SampleFrames kDiscEnd{100 * int64_t{kSampleRate}};

SampleFrames seconds(int64_t s) {
  return SampleFrames(s * kSampleRate);
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A track list's lines as (milliseconds into the file, the rest of the line).
std::vector<std::pair<int64_t, std::string>> trackListLines(const std::string& text) {
  std::vector<std::pair<int64_t, std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    int h = 0, m = 0, s = 0, ms = 0, used = 0;
    EXPECT_EQ(std::sscanf(line.c_str(), "%d:%d:%d.%d%n", &h, &m, &s, &ms, &used), 4) << line;
    lines.emplace_back(((h * 60 + m) * 60 + s) * int64_t{1000} + ms, line.substr(static_cast<size_t>(used)));
  }
  return lines;
}

/// The program's parts that a recording uses, on the simulated clock, with an output that leaves
/// the quiet engine alone.
struct Rig {
  explicit Rig(Quiet quiet) : output(engine, quiet) {
    engine.setSource(0, &discA);
    engine.setSource(1, &discB);
    clock.addStepListener([this](int64_t now) {
      output.renderUntil(now);
      log.poll();
      recording.update();
    });
  }
  /// Starts an entry of `disc`'s audio from `from` for `length`, as the set player does.
  void startEntry(int voice, SampleFrames from, SampleFrames length, const char* disk, const char* track) {
    engine.play(voice, from, from + length, kDiscEnd);
    log.entryStarted(voice, disk, track, false);
  }
  /// Where in `file` the audio of `discFrame` first sounds; -1 when nowhere.
  static int64_t firstSampleOf(const std::vector<int16_t>& file, SampleFrames discFrame) {
    for (size_t i = 0; 2 * i + 1 < file.size(); ++i)
      if (decodeFrame(file[2 * i], file[2 * i + 1]) == discFrame.count()) return static_cast<int64_t>(i);
    return -1;
  }

  FakeDisc discA{TocBuilder::seconds({90})};
  FakeDisc discB{TocBuilder::seconds({90})};
  AudioEngine engine{DiscReader::Mode::synchronous};
  QuietSkippingOutput output;
  SimClock clock;
  PlayedLog log{engine};
  LiveRecording recording{engine, &log};
};

/// The DJ presses REC, waits, plays an entry, pauses, plays another and stops while it plays: the
/// times of the press and of the stop on the clock.
struct RecordedSpan {
  int64_t startMs = 0;
  int64_t endMs = 0;
};
RecordedSpan recordSetWithPauses(Rig& rig, const std::string& path) {
  RecordedSpan span;
  rig.clock.advance(2000);  // idle before the recording: not in it
  EXPECT_TRUE(rig.recording.start(path)) << rig.recording.error();
  span.startMs = rig.clock.nowMs();
  rig.clock.advance(9000);  // the DJ pressed REC well before the set
  rig.startEntry(0, seconds(10), seconds(3), "Disc A", "One");
  rig.clock.advance(8000);  // three seconds of it, then five of quiet
  rig.startEntry(1, seconds(50), seconds(10), "Disc B", "Two");
  rig.clock.advance(2500);
  span.endMs = rig.clock.nowMs();
  EXPECT_TRUE(rig.recording.stop()) << rig.recording.error();
  return span;
}

TEST(LiveRecording, TheFileIsTheTimelineHeardAndEveryLineIsOnItsEntrysFirstSample) {
  struct Case {
    Quiet quiet;
    const char* file;
  };
  const Case cases[] = {{Quiet::toldAsItGoes, "mix.wav"},
                        {Quiet::toldWhenWoken, "mix.wav"},
                        {Quiet::toldAsItGoes, "mix.flac"},
                        {Quiet::toldWhenWoken, "mix.flac"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) +
                 (c.quiet == Quiet::toldAsItGoes ? ", quiet told as it goes" : ", quiet told when woken"));
    QTemporaryDir dir;
    const std::string path = dir.filePath(c.file).toStdString();
    Rig rig(c.quiet);
    const RecordedSpan span = recordSetWithPauses(rig, path);
    EXPECT_GT(rig.output.skippedBlocks(), 0) << "the output left the quiet unrendered";

    const std::vector<int16_t> file = readSoundFile(path);
    const int64_t fileFrames = static_cast<int64_t>(file.size() / 2);
    // As long as the time from the press to the stop, to the millisecond step of the clock.
    EXPECT_NEAR(fileFrames, (samplesInMs(span.endMs) - samplesInMs(span.startMs)).count(),
                samplesInMs(1).count());
    const int64_t one = Rig::firstSampleOf(file, seconds(10));
    const int64_t two = Rig::firstSampleOf(file, seconds(50));
    EXPECT_NEAR(one, samplesInMs(9000).count(), samplesInMs(1).count()) << "the quiet before the set is kept";
    EXPECT_NEAR(two - one, samplesInMs(8000).count(), 1) << "and the quiet between entries";
    int64_t sounding = 0;
    for (int64_t i = 0; i < fileFrames; ++i) sounding += decodeFrame(file[2 * i], file[2 * i + 1]) >= 0;
    EXPECT_EQ(sounding, seconds(3).count() + (fileFrames - two)) << "silence wherever nothing played";

    const auto lines = trackListLines(readText(trackListPath(path)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_pair(msAtOrAfterSample(SampleFrames(one)), std::string("\tDisc A\tOne")));
    EXPECT_EQ(lines[1], std::make_pair(msAtOrAfterSample(SampleFrames(two)), std::string("\tDisc B\tTwo")));
    const CueSheet sheet = parseCueSheet(readText(cueSheetPath(path)), "mix.cue");
    ASSERT_EQ(sheet.tracks.size(), 2u);
    EXPECT_EQ(sheet.tracks[0].indexes.back().offset, one / kSamplesPerSector);
    EXPECT_EQ(sheet.tracks[1].indexes.back().offset, two / kSamplesPerSector);
  }
}

TEST(LiveRecording, TheCueToolsSplitTheRecordingWithEachEntryAtTheStartOfItsPiece) {
  for (const char* name : {"mix.wav", "mix.flac"}) {
    SCOPED_TRACE(name);
    QTemporaryDir dir;
    const std::string path = dir.filePath(name).toStdString();
    Rig rig(Quiet::toldWhenWoken);
    recordSetWithPauses(rig, path);
    const std::string folder = dir.path().toStdString();
    const ToolRun split = runTool("shnsplit", {"-f", "mix.cue", "-o", "wav", "-d", folder, name}, folder);
    if (!split.found) GTEST_SKIP() << "shnsplit is not installed (shntool)";
    ASSERT_EQ(split.exitCode, 0) << split.out << split.err;
    // The quiet before the first entry is its pregap, a piece of its own; then a piece per entry.
    const struct {
      const char* piece;
      SampleFrames entryStart;
    } pieces[] = {{"split-track01.wav", seconds(10)}, {"split-track02.wav", seconds(50)}};
    for (const auto& p : pieces) {
      SCOPED_TRACE(p.piece);
      const std::vector<int16_t> piece = readSoundFile(dir.filePath(p.piece).toStdString());
      const int64_t first = Rig::firstSampleOf(piece, p.entryStart);
      // A cue sheet marks CD frames: the entry starts within the piece's first frame.
      EXPECT_GE(first, 0);
      EXPECT_LT(first, kSamplesPerSector);
      for (int64_t i = 0; i < first; ++i)
        ASSERT_LT(decodeFrame(piece[2 * i], piece[2 * i + 1]), 0) << "the pause before it, frame " << i;
    }
    EXPECT_LT(Rig::firstSampleOf(readSoundFile(dir.filePath("split-track00.wav").toStdString()), seconds(10)),
              0);
  }
}

TEST(LiveRecording, TheEntryPlayingAtThePressOpensTheListAndTheListsAreOnTheDiskAsEntriesStart) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("mix.wav").toStdString();
  Rig rig(Quiet::toldAsItGoes);
  // It ends before the next comes in, so that the file tells the two apart.
  rig.startEntry(0, seconds(10), samplesInMs(3500), "Disc A", "One");
  rig.clock.advance(3000);
  ASSERT_TRUE(rig.recording.start(path)) << rig.recording.error();
  rig.clock.advance(1000);
  // What a kill now would leave beside the audio.
  EXPECT_EQ(readText(trackListPath(path)), "0:00:00.000\tDisc A\tOne\n");
  CueSheet sheet = parseCueSheet(readText(cueSheetPath(path)), "mix.cue");
  ASSERT_EQ(sheet.tracks.size(), 1u);
  EXPECT_EQ(sheet.tracks[0].title, "One");
  ASSERT_EQ(sheet.tracks[0].indexes.size(), 1u) << "no pregap: the entry sounds from the file's start";
  EXPECT_EQ(sheet.tracks[0].indexes[0].offset, 0);

  rig.startEntry(1, seconds(50), seconds(10), "Disc B", "Two");
  rig.clock.advance(1000);
  auto lines = trackListLines(readText(trackListPath(path)));
  ASSERT_EQ(lines.size(), 2u) << "the new entry is listed while the recording runs";
  EXPECT_EQ(lines[1].second, "\tDisc B\tTwo");
  EXPECT_EQ(parseCueSheet(readText(cueSheetPath(path)), "mix.cue").tracks.size(), 2u);
  for (const auto& item : std::filesystem::directory_iterator(dir.path().toStdString()))
    EXPECT_NE(item.path().extension(), ".part") << "each list replaces the last one whole";

  ASSERT_TRUE(rig.recording.stop()) << rig.recording.error();
  const std::vector<int16_t> file = readSoundFile(path);
  ASSERT_GE(decodeFrame(file[0], file[1]), seconds(13).count()) << "the file opens inside the entry";
  lines = trackListLines(readText(trackListPath(path)));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::make_pair(int64_t{0}, std::string("\tDisc A\tOne")));
  EXPECT_EQ(lines[1].first, msAtOrAfterSample(SampleFrames(Rig::firstSampleOf(file, seconds(50)))));
}

TEST(LiveRecording, AnEntryThatEndedBeforeThePressIsNotListed) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("mix.flac").toStdString();
  Rig rig(Quiet::toldWhenWoken);
  rig.startEntry(0, seconds(10), seconds(2), "Disc A", "One");
  rig.clock.advance(3000);
  ASSERT_TRUE(rig.recording.start(path)) << rig.recording.error();
  rig.clock.advance(1000);
  ASSERT_TRUE(rig.recording.stop()) << rig.recording.error();
  EXPECT_EQ(readText(trackListPath(path)), "");
  // The cue tools still take the sheet: the whole file as one track.
  const CueSheet sheet = parseCueSheet(readText(cueSheetPath(path)), "mix.cue");
  ASSERT_EQ(sheet.tracks.size(), 1u);
  EXPECT_EQ(sheet.tracks[0].title, "");
}

}  // namespace
}  // namespace korbix::test
