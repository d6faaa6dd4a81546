// Rendering a set to a WAV file: the whole program on the simulated clock, discs from the shelf.

#include <gtest/gtest.h>

#include <sndfile.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "demo/demo_discs.h"
#include "demo_set_entry.h"
#include "device/time_values.h"
#include "discs/cue_sheet.h"
#include "discs/disc_identity.h"
#include "discs/disc_image.h"
#include "external_tool.h"
#include "set/set_file.h"
#include "shell/command_line.h"
#include "shell/render.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    demo_ = writeDemoDiscs(dir_.path().toStdString() + "/shelf");
  }
  void TearDown() override { QDir::setCurrent(previous_); }

  void writeSet(const std::vector<SetFileRecord>& entries) {
    QFile file(dir_.filePath("backup.cds"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(writeSetHeader(file, static_cast<int32_t>(entries.size())));
    for (const auto& e : entries) ASSERT_TRUE(writeSetRecord(file, e));
  }

  CommandLine line() const {
    CommandLine l;
    l.renderFile = dir_.filePath("out.wav");
    l.shelf = dir_.filePath("shelf");
    return l;
  }

  QTemporaryDir dir_;
  QString previous_;
  DemoDiscs demo_;
};

TEST_F(RenderTest, ATwoEntrySetRendersToTheEndOfItsLastEntryAndEndsDone) {
  const SetFileRecord first = demoEntry(demo_.disks[0], 0);
  const SetFileRecord second = demoEntry(demo_.disks[1], 0);
  writeSet({first, second});

  EXPECT_EQ(renderSet(line()), 0);

  QFile wav(dir_.filePath("out.wav"));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const qint64 frames = (wav.size() - 44) / 4;
  // The second entry starts at the first one's mix point and plays up to its end point, the frame
  // before it being its last.
  const qint64 expectedFrames = static_cast<qint64>(first.mixFrame + second.endFrame) * 588;
  EXPECT_GE(frames, expectedFrames);
  EXPECT_LE(frames, expectedFrames + 2 * 44100);
  // A rendering leaves the user's files alone.
  EXPECT_FALSE(QFile::exists(dir_.filePath("Korbix.CDL")));
}

TEST_F(RenderTest, ASetWhoseDiscIsOnNoShelfDoesNotEndDone) {
  SetFileRecord stranger = demoEntry(demo_.disks[0], 0);
  stranger.diskId.assign("DEAD-BEEF");
  writeSet({stranger});
  CommandLine l = line();
  // Nobody is there to insert the disc: the rendering gives up instead of waiting forever.
  EXPECT_EQ(renderSet(l), 1);
}

TEST_F(RenderTest, ASetOfUntouchedEntriesPlaysThroughAndEachStartsWhereThePreviousEnds) {
  // As dragging tracks onto the set list makes them: mix point and end point at the track's end.
  std::vector<SetFileRecord> entries;
  for (int i = 0; i < 3; ++i) {
    SetFileRecord r = demoEntry(demo_.disks[static_cast<size_t>(i % 2)], i / 2);
    r.mixFrame = r.lengthFrames;
    entries.push_back(r);
  }
  writeSet(entries);

  EXPECT_EQ(renderSet(line()), 0);

  QFile wav(dir_.filePath("out.wav"));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const qint64 frames = (wav.size() - 44) / 4;
  // Each entry plays up to its end point, and the next one takes over right there.
  qint64 expectedFrames = 0;
  for (const SetFileRecord& r : entries) expectedFrames += static_cast<qint64>(r.endFrame) * 588;
  EXPECT_GE(frames, expectedFrames);
  EXPECT_LE(frames, expectedFrames + 44100);
}

TEST_F(RenderTest, DamagedEntriesEndTheRenderingDoneWithWhatTheyCanPlay) {
  struct Case {
    const char* what;
    SetFileRecord entry;
    qint64 frames;  // what the rendering holds, within a second
  };
  SetFileRecord empty = demoEntry(demo_.disks[0], 0);
  empty.trackNo = 0;
  empty.lengthFrames = empty.startFrame = empty.mixFrame = empty.endFrame = 0;
  // The end in the next track: the entry plays to the end of its own.
  SetFileRecord pastTheEnd = demoEntry(demo_.disks[0], 0);
  pastTheEnd.endFrame = pastTheEnd.mixFrame = pastTheEnd.lengthFrames + 20 * kFramesPerSecond;
  const std::vector<Case> cases = {
      {"nothing to play", empty, 0},
      {"an end in the next track", pastTheEnd, static_cast<qint64>(pastTheEnd.lengthFrames) * 588},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeSet({c.entry});
    EXPECT_EQ(renderSet(line()), 0);
    QFile wav(dir_.filePath("out.wav"));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const qint64 frames = (wav.size() - 44) / 4;
    EXPECT_GE(frames, c.frames);
    EXPECT_LE(frames, c.frames + 44100);
  }
}

TEST_F(RenderTest, AnEmptySpanStartedPastItsMixPointEndsTooLateAtOnce) {
  // Marks only a damaged set file holds: the end on the start, the mix point before both. The drive
  // refuses a play that ends before it begins and stays where it is; the player must not wait for it.
  SetFileRecord late = demoEntry(demo_.disks[0], 0);
  late.startFrame = 30 * kFramesPerSecond;
  late.endFrame = late.startFrame;
  late.mixFrame = 15 * kFramesPerSecond;
  writeSet({late});
  CommandLine quiet = line();
  quiet.verbosity = CommandLine::Verbosity::quiet;
  testing::internal::CaptureStderr();
  EXPECT_EQ(renderSet(quiet), 1);
  // Why it ended early is part of the outcome, said without --verbose.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "korbix: the set ended early: TOO LATE! PlaySet breaked.\n");
  QFile wav(dir_.filePath("out.wav"));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  EXPECT_LT((wav.size() - 44) / 4, 44100);
}

TEST_F(RenderTest, ARenderingThatRunsPastItsLimitStopsWithAValidFile) {
  // No set known to run away is left to render, so the limit is brought inside an ordinary one: it
  // stops 20 s before the entry's end as it would stop a minute after a set that never ends.
  const SetFileRecord runaway = demoEntry(demo_.disks[0], 0);
  writeSet({runaway});
  const int64_t overrunMs = -20 * 1000;

  EXPECT_EQ(renderSet(line(), overrunMs), 1);

  QFile wav(dir_.filePath("out.wav"));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const QByteArray header = wav.read(44);
  ASSERT_EQ(header.size(), 44);
  EXPECT_EQ(header.left(4), QByteArray("RIFF"));
  const auto le32 = [&](int at) {
    return static_cast<qint64>(static_cast<uint8_t>(header[at]) | static_cast<uint8_t>(header[at + 1]) << 8 |
                               static_cast<uint8_t>(header[at + 2]) << 16 |
                               static_cast<qint64>(static_cast<uint8_t>(header[at + 3])) << 24);
  };
  // The header tells the length of what was written.
  EXPECT_EQ(le32(4), wav.size() - 8);
  EXPECT_EQ(le32(40), wav.size() - 44);
  // The set's length and the limit, within a second.
  const qint64 seconds = (wav.size() - 44) / 4 / 44100;
  EXPECT_NEAR(seconds, (runaway.endFrame - runaway.startFrame) / 75 + overrunMs / 1000, 1);
}

TEST_F(RenderTest, AnEntryOnATrackTheDiscDoesNotHaveIsPassedOverAndTheSetEndsDone) {
  // A damaged or hand-edited set file: the middle entry names a track the disc does not have.
  const SetFileRecord first = demoEntry(demo_.disks[0], 0);
  SetFileRecord missing = demoEntry(demo_.disks[1], 0);
  missing.trackNo = 99;
  const SetFileRecord last = demoEntry(demo_.disks[1], 1);
  writeSet({first, missing, last});

  EXPECT_EQ(renderSet(line()), 0);

  QFile wav(dir_.filePath("out.wav"));
  ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
  const qint64 frames = (wav.size() - 44) / 4;
  // The last entry takes the missing one's place at the first one's mix point and plays to its end.
  const qint64 expectedFrames = static_cast<qint64>(first.mixFrame + last.endFrame) * 588;
  EXPECT_GE(frames, expectedFrames);
  EXPECT_LE(frames, expectedFrames + 2 * 44100);
}

/// The samples of a sound file, 16-bit interleaved, and its format; empty when it cannot be read.
std::vector<int16_t> decode(const QString& path, int* format = nullptr) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
  if (file == nullptr) return {};
  if (format != nullptr) *format = info.format;
  std::vector<int16_t> samples(static_cast<size_t>(info.frames) * 2);
  samples.resize(static_cast<size_t>(sf_readf_short(file, samples.data(), info.frames)) * 2);
  sf_close(file);
  return samples;
}

std::string readText(const QString& path) {
  std::ifstream in(path.toStdString());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<SetFileRecord> threeUntouchedEntries(const DemoDiscs& demo) {
  std::vector<SetFileRecord> entries;
  for (int i = 0; i < 3; ++i) {
    SetFileRecord r = demoEntry(demo.disks[static_cast<size_t>(i % 2)], i / 2);
    r.mixFrame = r.lengthFrames;
    entries.push_back(r);
  }
  return entries;
}

TEST_F(RenderTest, AFlacAndAWavRenderingOfOneSetDecodeToTheSameSamples) {
  writeSet(threeUntouchedEntries(demo_));
  struct Case {
    const char* name;
    int format;
  };
  const Case cases[] = {{"mix.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                        {"mix.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}};
  std::vector<std::vector<int16_t>> decoded;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLine l = line();
    l.renderFile = dir_.filePath(c.name);
    l.verbosity = CommandLine::Verbosity::quiet;
    ASSERT_EQ(renderSet(l), 0);
    int format = 0;
    decoded.push_back(decode(l.renderFile, &format));
    EXPECT_EQ(format, c.format);
    EXPECT_GT(decoded.back().size(), size_t{2 * 44100});
  }
  // Lossless, and the same run of the set both times: sample for sample the same audio.
  EXPECT_TRUE(decoded[0] == decoded[1]);
  // The FLAC file is the smaller one.
  EXPECT_LT(QFileInfo(dir_.filePath("mix.flac")).size(), QFileInfo(dir_.filePath("mix.wav")).size());
}

TEST_F(RenderTest, TheTrackListAndCueSheetNameEachEntryAtItsTrueStartSample) {
  const std::vector<SetFileRecord> entries = threeUntouchedEntries(demo_);
  writeSet(entries);
  // The library that names the demo discs, where the program reads it.
  ASSERT_TRUE(QFile::copy(dir_.filePath("shelf/Korbix.CDL"), dir_.filePath("Korbix.CDL")));
  CommandLine l = line();
  l.renderFile = dir_.filePath("mix.flac");
  l.verbosity = CommandLine::Verbosity::quiet;
  ASSERT_EQ(renderSet(l), 0);

  // Each entry plays up to its end point and the next takes over on that sample; the first begins
  // the file.
  std::vector<int64_t> starts = {0};
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    starts.push_back(starts.back() + static_cast<int64_t>(entries[i].endFrame) * 588);

  const std::string list = readText(dir_.filePath("mix.txt"));
  std::istringstream lines(list);
  std::string lineText;
  std::vector<std::string> seen;
  while (std::getline(lines, lineText)) seen.push_back(lineText);
  ASSERT_EQ(seen.size(), entries.size()) << list;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int64_t ms = (starts[i] * 1000 + 44099) / 44100;  // never before the entry's first sample
    char at[32];
    std::snprintf(at, sizeof at, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    const LibraryDiskRecord& disk = demo_.disks[i % 2];
    EXPECT_EQ(seen[i], std::string(at) + "\t" + disk.name + "\t" + entries[i].trackName.toStdString());
  }

  const CueSheet sheet = parseCueSheet(readText(dir_.filePath("mix.cue")), "mix.cue");
  ASSERT_EQ(sheet.files.size(), 1u);
  EXPECT_EQ(sheet.files[0].name, "mix.flac");
  EXPECT_EQ(sheet.files[0].type, "WAVE") << "the type the cue tools take for a FLAC file";
  ASSERT_EQ(sheet.tracks.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(sheet.tracks[i].title, entries[i].trackName.toStdString());
    EXPECT_EQ(sheet.tracks[i].performer, demo_.disks[i % 2].name);
    EXPECT_EQ(sheet.tracks[i].indexes.back().offset, starts[i] / 588);
  }
}

/// The samples of a raw big-endian file, as cdrdao reads a disc image's audio.
std::vector<int16_t> readBigEndian(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  std::vector<int16_t> samples(static_cast<size_t>(bytes.size()) / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[static_cast<qsizetype>(2 * i)]) << 8 |
                                      static_cast<uint8_t>(bytes[static_cast<qsizetype>(2 * i + 1)]));
  return samples;
}

TEST_F(RenderTest, ADiscImageHoldsTheRenderingSampleForSampleWithATrackOnEachEntrysSector) {
  const std::vector<SetFileRecord> entries = threeUntouchedEntries(demo_);
  writeSet(entries);
  ASSERT_TRUE(QFile::copy(dir_.filePath("shelf/Korbix.CDL"), dir_.filePath("Korbix.CDL")));
  for (const char* name : {"mix.toc", "mix.wav"}) {
    CommandLine l = line();
    l.renderFile = dir_.filePath(name);
    l.verbosity = CommandLine::Verbosity::quiet;
    ASSERT_EQ(renderSet(l), 0) << name;
    // A cue sheet of the WAV type would misname the raw audio beside the table of contents.
    if (QString(name).endsWith(".toc")) {
      EXPECT_FALSE(QFile::exists(dir_.filePath("mix.cue")));
    }
  }

  const std::vector<int16_t> wav = decode(dir_.filePath("mix.wav"));
  const std::vector<int16_t> image = readBigEndian(dir_.filePath("mix.bin"));
  ASSERT_GT(wav.size(), size_t{2 * 44100});
  // Whole sectors, the last one filled up with silence.
  EXPECT_EQ(image.size() % (2 * 588), 0u);
  ASSERT_GE(image.size(), wav.size());
  EXPECT_LT(image.size() - wav.size(), size_t{2 * 588});
  EXPECT_TRUE(std::equal(wav.begin(), wav.end(), image.begin()));
  EXPECT_TRUE(std::all_of(image.begin() + static_cast<std::ptrdiff_t>(wav.size()), image.end(),
                          [](int16_t s) { return s == 0; }));

  // A track per entry, on the sector where its first sample lies (each entry plays up to its end
  // point, its last frame included, and the next one takes over right there), named by CD-Text.
  const std::string toc = readText(dir_.filePath("mix.toc"));
  int64_t start = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    const int64_t next = i + 1 < entries.size() ? start + entries[i].endFrame : (image.size() / 2 / 588);
    char file[128];
    std::snprintf(file, sizeof file, "FILE \"mix.bin\" %02lld:%02lld:%02lld %02lld:%02lld:%02lld\n",
                  static_cast<long long>(start / 4500), static_cast<long long>(start / 75 % 60),
                  static_cast<long long>(start % 75), static_cast<long long>((next - start) / 4500),
                  static_cast<long long>((next - start) / 75 % 60),
                  static_cast<long long>((next - start) % 75));
    EXPECT_NE(toc.find(file), std::string::npos) << file << toc;
    const std::string names = "    TITLE \"" + entries[i].trackName.toStdString() + "\"\n    PERFORMER \"" +
                              demo_.disks[i % 2].name + "\"\n";
    EXPECT_NE(toc.find(names), std::string::npos) << names << toc;
    start = next;
  }
  // The disc is named by the set.
  EXPECT_NE(toc.find("    TITLE \"backup\"\n"), std::string::npos) << toc;

  const test::ToolRun check = test::runTool("cdrdao", {"show-toc", "mix.toc"}, dir_.path().toStdString());
  if (!check.found) GTEST_SKIP() << "cdrdao is not installed";
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_EQ(check.err.find("WARNING"), std::string::npos) << check.err;
}

TEST_F(RenderTest, ASetLongerThanACdIsRefusedWithItsLengthBeforeAnythingPlays) {
  // Marks that run past what an 80-minute blank holds: 81 minutes.
  SetFileRecord longOne = demoEntry(demo_.disks[0], 0);
  longOne.endFrame = longOne.mixFrame = 81 * 60 * kFramesPerSecond;
  writeSet({longOne});
  CommandLine l = line();
  l.renderFile = dir_.filePath("mix.toc");
  testing::internal::CaptureStderr();
  EXPECT_EQ(renderSet(l), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  const int32_t seconds = (longOne.endFrame - longOne.startFrame) / kFramesPerSecond;
  EXPECT_NE(said.find(QString::asprintf("%03d:%02d", seconds / 60, seconds % 60).toStdString()),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("079:57"), std::string::npos) << said;
  EXPECT_FALSE(QFile::exists(dir_.filePath("mix.bin")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("mix.toc")));
}

TEST_F(RenderTest, UnreadableSectorsPlayedAsSilenceAreCountedWithTheirSetTimeAndEndWithStatusThree) {
  // A FLAC file cut short after it was ripped: its header still says 20 s, so the disc is the same
  // one, but its second half can no longer be read.
  // The shelf takes a folder of audio files for a disc.
  QDir().mkpath(dir_.filePath("cut/disc"));
  const std::string flac = dir_.filePath("cut/disc/tone.flac").toStdString();
  std::vector<int16_t> tone;
  for (int64_t f = 0; f < 20 * 44100; ++f) tone.insert(tone.end(), 2, sineAt(f, 440, 0.5));
  writeSoundFile(flac, tone, {.sndfileFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  const std::string diskId =
      discIdentityText(discIdentityNumber(openDiscImage(dir_.filePath("cut/disc").toStdString())->toc()));
  std::filesystem::resize_file(flac, std::filesystem::file_size(flac) / 2);
  // What can still be read: the frames the decoder gives before the cut.
  SF_INFO info{};
  SNDFILE* cut = sf_open(flac.c_str(), SFM_READ, &info);
  ASSERT_NE(cut, nullptr);
  std::vector<short> buffer(2 * 4096);
  int64_t readable = 0;
  for (sf_count_t n; (n = sf_readf_short(cut, buffer.data(), 4096)) > 0;) readable += n;
  sf_close(cut);
  ASSERT_GT(readable, 5 * 44100);
  ASSERT_LT(readable, 15 * 44100);

  SetFileRecord entry;
  entry.diskId.assign(diskId);
  entry.trackNo = 1;
  entry.trackName = "Tone";
  entry.lengthFrames = 20 * kFramesPerSecond;
  entry.endFrame = entry.lengthFrames;
  entry.mixFrame = entry.lengthFrames - kDemoMixBeforeEnd;
  for (int i = 0; i < kDotsPerEntry; ++i) entry.dots[static_cast<size_t>(i)] = {2 * i, 25};
  writeSet({entry});
  CommandLine l = line();
  l.shelf = dir_.filePath("cut");
  l.verbosity = CommandLine::Verbosity::quiet;
  testing::internal::CaptureStderr();
  const int status = renderSet(l);
  const std::string said = testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, 3) << said;
  std::smatch found;
  ASSERT_TRUE(std::regex_search(
      said, found,
      std::regex(R"((\d+) unreadable sectors played as silence.*CD1 at (\d+):(\d+)-(\d+):(\d+))")))
      << said;
  const int64_t readableSectors = readable / 588;
  // The drive reads a third of a second at a time: the read that meets the cut may be lost whole.
  constexpr int64_t kSectorsPerRead = kFramesPerSecond / 3;
  EXPECT_NEAR(std::stoll(found[1]), entry.lengthFrames - readableSectors, kSectorsPerRead);
  // Where in the set: from the cut to the end of the entry, to the second.
  EXPECT_NEAR(std::stoll(found[2]) * 60 + std::stoll(found[3]), readableSectors / kFramesPerSecond, 1);
  EXPECT_NEAR(std::stoll(found[4]) * 60 + std::stoll(found[5]), 20, 1);
  // The file is whole all the same.
  EXPECT_TRUE(QFile::exists(dir_.filePath("out.txt")));
  // A clock of a millisecond a pass hears the same sectors at the same times as the leaping one.
  testing::internal::CaptureStderr();
  EXPECT_EQ(renderSet(l, kRenderOverrunMs, SimPump::Pace::millisecond), status);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), said);
}

/// The last `seconds` of the track, faded in from a low level and out to silence, mixed into the
/// next entry 4 seconds before its end.
SetFileRecord fadingTail(const LibraryDiskRecord& disk, int track, int seconds) {
  SetFileRecord r = demoEntry(disk, track);
  r.startFrame = r.lengthFrames - seconds * kFramesPerSecond;
  r.mixFrame = r.lengthFrames - 4 * kFramesPerSecond;
  const int32_t from = r.startFrame / kFramesPerSecond;
  const int32_t to = r.lengthFrames / kFramesPerSecond;
  for (int i = 0; i < kDotsPerEntry; ++i) r.dots[static_cast<size_t>(i)] = {from + (to - from) * i / 9, 25};
  r.dots[0].level = 6;
  r.dots[kDotsPerEntry - 1].level = 0;
  return r;
}

QByteArray fileContents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(RenderTest, ALeapingClockRendersWhatAMillisecondOneDoesSampleForSampleAndTextForText) {
  const std::vector<LibraryDiskRecord>& disks = demo_.disks;
  SetFileRecord stranger = fadingTail(disks[1], 0, 12);
  stranger.diskId.assign("DEAD-BEEF");
  struct Case {
    const char* what;
    std::vector<SetFileRecord> entries;
    int64_t overrunMs = kRenderOverrunMs;
    const char* inCd1 = "";  // the shelf's image in the first drive at the start
  };
  const Case cases[] = {
      {"fades across each mix point, each deck in turn",
       {fadingTail(disks[0], 0, 12), fadingTail(disks[1], 0, 15), fadingTail(disks[0], 1, 10),
        fadingTail(disks[1], 1, 12)}},
      // The deck that played the first disc needs the second one next: the shelf changes it.
      {"a disc changed from the shelf", {fadingTail(disks[0], 0, 70), fadingTail(disks[1], 0, 10), fadingTail(disks[1], 1, 10)}},
      {"a disc no shelf has", {fadingTail(disks[0], 0, 10), stranger}},
      {"a rendering that runs past its limit", {fadingTail(disks[0], 0, 30)}, -20 * 1000},
      {"the first drive holding another disc at the start",
       {fadingTail(disks[0], 0, 8), fadingTail(disks[1], 0, 8)},
       kRenderOverrunMs,
       "demo-disc-2/demo-disc-2.cue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeSet(c.entries);
    struct Rendering {
      int status = 0;
      std::string printed;
      QByteArray file, trackList;
    };
    std::vector<Rendering> renderings;
    for (const SimPump::Pace pace : {SimPump::Pace::millisecond, SimPump::Pace::leaps}) {
      CommandLine l = line();
      l.verbosity = CommandLine::Verbosity::verbose;
      if (*c.inCd1 != '\0') l.disc1 = dir_.filePath(QStringLiteral("shelf/") + c.inCd1);
      Rendering r;
      ::testing::internal::CaptureStdout();
      r.status = renderSet(l, c.overrunMs, pace);
      std::fflush(stdout);
      r.printed = ::testing::internal::GetCapturedStdout();
      r.file = fileContents(l.renderFile);
      r.trackList = fileContents(dir_.filePath("out.txt"));
      renderings.push_back(r);
    }
    const Rendering& byMs = renderings[0];
    const Rendering& byLeaps = renderings[1];
    EXPECT_EQ(byLeaps.status, byMs.status);
    EXPECT_GT(byMs.file.size(), 44 + 4 * 44100);
    EXPECT_TRUE(byLeaps.file == byMs.file) << byLeaps.file.size() << " bytes against " << byMs.file.size();
    EXPECT_EQ(byLeaps.trackList, byMs.trackList);
    // Every status text, at the millisecond it was shown.
    EXPECT_GT(std::count(byMs.printed.begin(), byMs.printed.end(), '\n'), 20);
    EXPECT_EQ(byLeaps.printed, byMs.printed);
  }
}

TEST_F(RenderTest, AnUnknownFileTypeIsRefusedBeforeAnythingPlays) {
  writeSet({demoEntry(demo_.disks[0], 0)});
  for (const char* name : {"mix.mp3", "mix", "mix.opus"}) {
    SCOPED_TRACE(name);
    CommandLine l = line();
    l.renderFile = dir_.filePath(name);
    EXPECT_EQ(renderSet(l), 1);
    EXPECT_FALSE(QFile::exists(l.renderFile));
    EXPECT_FALSE(QFile::exists(dir_.filePath("mix.cue")));
  }
}

}  // namespace
}  // namespace korbix::test
