/*
 * Opens disc images of several kinds from a scratch folder and checks the table of contents, the
 * titles, the samples and the error messages they give. Each test writes its own files, usually
 * filled with a computed pattern, opens them through openDiscImage and compares what readSectors
 * delivers with the pattern it wrote. The kinds covered are cue sheets, folders of audio files,
 * single sound files, cdrdao TOC files and Nero images. Refused images go through the overload of
 * openDiscImage that hands back a message.
 */
#include "discs/disc_image.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "discs/disc_identity.h"
#include "support/scratch_folder_test.h"
#include "test_discs.h"

namespace korbix {
namespace {

namespace fs = std::filesystem;

// Counts the two channels separately: 588 stereo frames make 1176 values.
constexpr int kValues = kSamplesPerSector * 2;  // 16-bit values per sector

/// A recognisable sample pattern: every value differs from its neighbours and across files.
int16_t pattern(int64_t value, int seed) {
  // The remainder lies in 0 to 30010, so the result runs from -15000 to 15010 and fits 16 bits.
  // Neighbouring values differ by 7 except where the remainder wraps, and each seed shifts the
  // pattern by 1000: value 0 of seed 1 is 1001 - 15000 = -13999. The pattern repeats after 30011
  // values, about 25 sectors, so data read from a nearby wrong sector does not match.
  return static_cast<int16_t>((value * 7 + seed * 1000 + 1) % 30011 - 15000);
}

// The length is given in stereo frames and the result is interleaved. Left and right get
// consecutive pattern values, so exchanged channels would show up in a comparison.
std::vector<int16_t> patternSamples(int64_t frames, int seed) {
  std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = pattern(static_cast<int64_t>(i), seed);
  return samples;
}

class DiscImageTest : public test::ScratchFolderTest {
 protected:
  DiscImageTest() : ScratchFolderTest("korbix-disc-") {}

  // Writes headerless samples in a chosen byte order, built by shifts so that the order does not
  // depend on the machine. The value 999 is 0x03E7, stored as 03 E7 when bigEndian is set and as
  // E7 03 otherwise.
  void writeRaw(const std::string& name, const std::vector<int16_t>& samples, bool bigEndian) const {
    std::string bytes;
    for (int16_t sample : samples) {
      // Made unsigned first, so that shifting a negative sample right brings in zeros and not
      // copies of its sign.
      const auto v = static_cast<uint16_t>(sample);
      bytes.push_back(static_cast<char>(bigEndian ? v >> 8 : v & 0xFF));
      bytes.push_back(static_cast<char>(bigEndian ? v & 0xFF : v >> 8));
    }
    writeText(name, bytes);
  }

  // FLAC at 16 bits is lossless, so tests may compare the decoded samples for equality.
  void writeFlac(const std::string& name, const std::vector<int16_t>& samples) const {
    test::writeSoundFile(path(name), samples, {.sndfileFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  }

  static std::vector<int16_t> readAll(DiscSource& disc, int32_t lba, int count, int* good = nullptr) {
    // Filled with a value other than zero, so that silence in the result must have been written by
    // readSectors and cannot be left over from the buffer.
    std::vector<int16_t> out(static_cast<size_t>(count) * kValues, 12345);
    const int read = disc.readSectors(lba, count, out.data());
    // readSectors returns how many sectors it could deliver; callers that only want the samples
    // leave the pointer null.
    if (good) *good = read;
    return out;
  }

  // Expects the image to be refused: the null check marks the test as failed if the image opens
  // after all, and the message is returned for the caller to compare.
  static std::string errorOf(const std::string& imagePath) {
    std::string error;
    EXPECT_EQ(openDiscImage(imagePath, error), nullptr);
    return error;
  }
};

TEST_F(DiscImageTest, BinaryCueGivesTheFileBytesAndPadsTheLastSector) {
  // 3.5 sectors of audio in one file: track 2 starts at sector 2 and ends in a part sector.
  const int64_t frames = 3 * kSamplesPerSector + kSamplesPerSector / 2;
  const auto samples = patternSamples(frames, 1);
  writeRaw("disc.bin", samples, false);
  // The same samples in the other byte order; the MOTOROLA sheet must therefore give the same
  // output as the BINARY one.
  writeRaw("disc.raw", samples, true);
  const std::string cue = "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:02\n";
  writeText("le.cue", "FILE \"disc.bin\" BINARY\n" + cue);
  writeText("be.cue", "FILE disc.raw MOTOROLA\n" + cue);
  for (const char* name : {"le.cue", "be.cue"}) {
    SCOPED_TRACE(name);
    auto disc = openDiscImage(path(name));
    ASSERT_EQ(disc->toc().tracks.size(), 2u);
    EXPECT_EQ(disc->toc().tracks[1].startLba, 2);
    // 3.5 sectors of audio are rounded up to 4.
    EXPECT_EQ(disc->toc().leadOutLba, 4);
    int good = 0;
    // Asks for one sector more than the disc has, to see both the count and what happens to the
    // rest of the buffer.
    const auto out = readAll(*disc, 0, 5, &good);
    EXPECT_EQ(good, 4);  // the fifth sector lies beyond the lead-out
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin()));
    // Covers the padded half of sector 3 and also the whole sector past the lead-out: that one is
    // not counted as good, yet it is cleared.
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(samples.size()), out.end(),
                            [](int16_t v) { return v == 0; }));
    // A read that starts inside a track gives the same samples.
    const auto middle = readAll(*disc, 1, 2);
    EXPECT_TRUE(std::equal(middle.begin(), middle.end(), samples.begin() + kValues));
  }
}

TEST_F(DiscImageTest, WaveFilePerTrackWithGapsAndADataTrack) {
  // Track 1's file ends inside a sector and is padded; track 2 has a PREGAP of silence; track 3 is a
  // data track and plays silence; FLAC decodes to the same samples it was written with.
  const auto one = patternSamples(2 * kSamplesPerSector + 100, 1);
  const auto two = patternSamples(3 * kSamplesPerSector, 2);
  test::writeSoundFile(path("one.wav"), one);
  writeFlac("two.flac", two);
  // Data bytes that are not zero, so that any of them played as audio would break the comparison
  // with silence.
  writeRaw("data.bin", std::vector<int16_t>(kValues * 2, 999), false);
  writeText(
      "disc.cue",
      "TITLE \"Gaps\"\nFILE \"one.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"First\"\n    INDEX 01 00:00:00\n"
      "FILE \"two.flac\" FLAC\n  TRACK 02 AUDIO\n    PREGAP 00:00:01\n    INDEX 01 00:00:00\n"
      "FILE \"data.bin\" BINARY\n  TRACK 03 MODE1/2352\n    INDEX 01 00:00:00\n");
  auto disc = openDiscImage(path("disc.cue"));
  const DiscToc& toc = disc->toc();
  ASSERT_EQ(toc.tracks.size(), 3u);
  EXPECT_EQ(toc.tracks[0].lengthSectors, 4);  // 3 sectors of file and 1 of PREGAP
  EXPECT_EQ(toc.tracks[1].startLba, 4);
  EXPECT_FALSE(toc.tracks[2].audio);
  // Track 2 starts at 4 and has 3 sectors, and the data track adds 2.
  EXPECT_EQ(toc.leadOutLba, 9);
  EXPECT_EQ(disc->title(), "Gaps");
  EXPECT_EQ(disc->trackTitles(), (std::vector<std::string>{"First", "", ""}));

  int good = 0;
  const auto out = readAll(*disc, 0, 9, &good);
  EXPECT_EQ(good, 9);
  // Starts as silence, so only the audio has to be copied in. What stays zero is the padding after
  // track 1, the PREGAP in sector 3, and the data track in sectors 7 and 8.
  std::vector<int16_t> expected(9 * kValues, 0);
  std::copy(one.begin(), one.end(), expected.begin());
  // The second file begins at sector 4, behind the PREGAP, which takes up room on the disc but not
  // in the file.
  std::copy(two.begin(), two.end(), expected.begin() + 4 * kValues);
  EXPECT_EQ(out, expected);
}

// Neither FILE line matches a file exactly: the first differs in letter case and path separator,
// the second in its extension.
TEST_F(DiscImageTest, FindsRenamedAndReencodedFiles) {
  // Sheets from other machines name "Track01.WAV" for "track01.wav", or keep a WAV name after the
  // rip was converted to FLAC, and use backslashes.
  fs::create_directories(dir_ / "sub");
  test::writeSoundFile(path("sub/track01.wav"), patternSamples(kSamplesPerSector, 1));
  writeFlac("sub/track02.flac", patternSamples(kSamplesPerSector, 2));
  writeText("disc.cue",
            "FILE \"sub\\Track01.WAV\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
            "FILE \"sub/track02.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
  auto disc = openDiscImage(path("disc.cue"));
  ASSERT_EQ(disc->toc().tracks.size(), 2u);
  // Sector 1 is the first of track 2, so this also proves that the FLAC file was taken for the WAV
  // name.
  EXPECT_EQ(readAll(*disc, 1, 1), patternSamples(kSamplesPerSector, 2));
}

TEST_F(DiscImageTest, RefusesBrokenImagesWithAMessageNamingTheFile) {
  writeText("missing.cue", "REM\nFILE \"gone.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  // A result of 0 from rfind with position 0 means that the message starts with this text; the
  // reason that follows it is left open.
  EXPECT_EQ(errorOf(path("missing.cue"))
                .rfind(path("missing.cue") + ": line 2: cannot open \"" + path("gone.wav") + "\"", 0),
            0u)
      << errorOf(path("missing.cue"));
  writeText("junk.wav", "this is not audio at all");
  writeText("junk.cue", "FILE junk.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  // Only the line and the file are looked for, since the reason a decoder gives for rejecting the
  // file is not fixed here.
  EXPECT_NE(errorOf(path("junk.cue")).find("line 1: cannot open \"" + path("junk.wav") + "\""),
            std::string::npos);
  writeRaw("data.bin", std::vector<int16_t>(kValues, 0), false);
  writeText("data.cue", "FILE data.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n");
  EXPECT_EQ(errorOf(path("data.cue")), path("data.cue") + ": the image has no audio track");
  // Frames run from 0 to 74, so 99 is refused.
  writeText("bad.cue", "FILE data.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:99\n");
  EXPECT_EQ(errorOf(path("bad.cue")),
            path("bad.cue") + ": line 3: INDEX time \"00:00:99\" is not of the form mm:ss:ff");
  EXPECT_EQ(errorOf(path("nothing-here.cue")),
            path("nothing-here.cue") + ": cannot open: No such file or directory");
  fs::create_directories(dir_ / "empty");
  writeText("empty/notes.txt", "no audio");
  EXPECT_EQ(errorOf(path("empty")), path("empty") + ": the folder holds no audio files");
  // The overload without an error string reports the same kind of failure by throwing.
  EXPECT_THROW(openDiscImage(path("bad.cue")), DiscImageError);
}

TEST_F(DiscImageTest, FolderIsADiscOfItsAudioFilesInNameOrder) {
  fs::create_directories(dir_ / "album");
  // Written first and named so that plain character order would put it before "2 middle.wav"; the
  // expected order takes the leading number as a number.
  test::writeSoundFile(path("album/10 last.wav"), patternSamples(3 * kSamplesPerSector, 3));
  test::writeSoundFile(path("album/2 middle.wav"), patternSamples(2 * kSamplesPerSector, 2));
  writeFlac("album/1 first.flac", patternSamples(kSamplesPerSector + 1, 1));
  // Valid audio, so it can be left out only because of the leading dot in its name.
  test::writeSoundFile(path("album/.hidden.wav"), patternSamples(kSamplesPerSector, 9));
  writeText("album/cover.txt", "not audio");
  EXPECT_EQ(audioFilesInFolder(path("album")),
            (std::vector<std::string>{"1 first.flac", "2 middle.wav", "10 last.wav"}));
  auto disc = openDiscImage(path("album"));
  const DiscToc& toc = disc->toc();
  ASSERT_EQ(toc.tracks.size(), 3u);
  EXPECT_EQ(toc.tracks[0].lengthSectors, 2);  // one frame over a sector is padded to two
  EXPECT_EQ(toc.tracks[1].startLba, 2);
  EXPECT_EQ(toc.tracks[2].startLba, 4);
  EXPECT_EQ(toc.leadOutLba, 7);
  EXPECT_EQ(disc->title(), "album");
  EXPECT_EQ(disc->trackTitles(), (std::vector<std::string>{"1 first", "2 middle", "10 last"}));
  // The last track fills sectors 4 to 6, which shows that the samples follow the same order as the
  // names.
  EXPECT_EQ(readAll(*disc, 4, 3), patternSamples(3 * kSamplesPerSector, 3));
  // Starts 150, 152, 154 as 00:02:00, 00:02:02, 00:02:04: 512 + 514 + 516.
  EXPECT_EQ(describeDisc(*disc), "0000-0606, 3 tracks, 00:00'07");
}

struct TaggedFolder {
  const char* name;
  // One entry per file, each giving title, artist and album in that order; an empty entry is a
  // file without tags.
  std::vector<test::SoundTags> files;
  std::string title;
  std::vector<std::string> trackTitles;
};

void PrintTo(const TaggedFolder& folder, std::ostream* out) {
  *out << folder.name;
}

// Takes the scratch folder and the helpers from DiscImageTest and adds the parameter.
class TaggedFolderTest : public DiscImageTest, public testing::WithParamInterface<TaggedFolder> {};

TEST_P(TaggedFolderTest, TheFilesTagsNameTheDiscAndItsTracks) {
  const TaggedFolder& folder = GetParam();
  fs::create_directories(dir_ / "rip");
  for (size_t i = 0; i < folder.files.size(); ++i) {
    // The number in front of the name fixes the order of the tracks to that of the table.
    test::writeTaggedFlac(path("rip/" + std::to_string(i + 1) + " file.flac"),
                          patternSamples(kSamplesPerSector, static_cast<int>(i)), folder.files[i]);
  }
  auto disc = openDiscImage(path("rip"));
  EXPECT_EQ(disc->title(), folder.title);
  EXPECT_EQ(disc->trackTitles(), folder.trackTitles);
}

// The disc's title carries an artist only when the files do not disagree about it. With one artist
// it is "The Examples - Night Drive", and a guest on one track reduces it to "Night Drive". A file
// that names no artist or album does not count as disagreement, so tags on the second file alone
// are enough. Each track puts its own artist in front of its title, or shows the title alone when
// it has no artist.
INSTANTIATE_TEST_SUITE_P(
    Folders, TaggedFolderTest,
    testing::Values(TaggedFolder{"OneArtist",
                                 {{"First Light", "The Examples", "Night Drive"},
                                  {"Second", "The Examples", "Night Drive"}},
                                 "The Examples - Night Drive",
                                 {"The Examples - First Light", "The Examples - Second"}},
                    TaggedFolder{"AGuestOnOneTrack",
                                 {{"First Light", "The Examples", "Night Drive"},
                                  {"Second", "A Guest", "Night Drive"}},
                                 "Night Drive",
                                 {"The Examples - First Light", "A Guest - Second"}},
                    TaggedFolder{"AlbumOnTheSecondFileOnly",
                                 {{"First Light", "", ""}, {"Second", "The Examples", "Night Drive"}},
                                 "The Examples - Night Drive",
                                 {"First Light", "The Examples - Second"}},
                    TaggedFolder{"ScriptsBeyondLatin",
                                 {{"Ночь", "Ансамбль", "Δρόμος 夜"}, {"🎵 Two", "Ансамбль", "Δρόμος 夜"}},
                                 "Ансамбль - Δρόμος 夜",
                                 {"Ансамбль - Ночь", "Ансамбль - 🎵 Two"}},
                    // Without tags the folder and the files name the disc, as before.
                    TaggedFolder{"NoTags", {{}, {}}, "rip", {"1 file", "2 file"}}));

TEST_F(DiscImageTest, SingleFileIsAOneTrackDisc) {
  std::vector<int16_t> mono(1000);
  // The largest value is 999 * 13 = 12987, which fits 16 bits without wrapping.
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<int16_t>(i * 13);
  test::writeSoundFile(path("mono.wav"), mono, {.channels = 1});
  auto disc = openDiscImage(path("mono.wav"));
  ASSERT_EQ(disc->toc().tracks.size(), 1u);
  // 1000 frames are more than one sector of 588, so the disc has two.
  EXPECT_EQ(disc->toc().leadOutLba, 2);
  const auto out = readAll(*disc, 0, 2);
  for (size_t i = 0; i < mono.size(); ++i) {
    // A mono file is played on both channels, so each sample appears twice in the output.
    ASSERT_EQ(out[2 * i], mono[i]);
    ASSERT_EQ(out[2 * i + 1], mono[i]);
  }
  // One track: 512 + its F byte 0 + its length of 2 frames.
  EXPECT_EQ(describeDisc(*disc), "0000-0202, 1 track, 00:00'02");
}

TEST_F(DiscImageTest, Mp3LengthIsWhatDecodes) {
  SoundFileWriter mp3;
  // Writing MP3 depends on how libsndfile was built; without it there is nothing to read back, and
  // the test is skipped instead of failing.
  if (!mp3.open(path("tone.mp3"), {.sndfileFormat = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}))
    GTEST_SKIP() << "libsndfile writes no MP3 here: " << mp3.error();
  const auto samples = patternSamples(100 * kSamplesPerSector, 5);
  mp3.write(samples.data(), 100 * kSamplesPerSector);
  // Closed before the image is opened, so that the file is complete when its length is determined.
  mp3.close();
  auto disc = openDiscImage(path("tone.mp3"));
  EXPECT_EQ(disc->toc().leadOutLba, 100);
  int good = 0;
  readAll(*disc, 0, 100, &good);
  // MP3 is lossy, so the samples are not compared; what matters is that each sector the table of
  // contents promises can also be read.
  EXPECT_EQ(good, 100);
}

TEST_F(DiscImageTest, ResamplesOtherRatesAndSeeksOnTheSameGrid) {
  // Two seconds of a 1 kHz sine at 48 kHz play as two seconds at 44.1 kHz.
  constexpr int kRate = 48000;
  std::vector<int16_t> samples(2 * kRate * 2);
  for (int i = 0; i < 2 * kRate; ++i)
    samples[2 * i] = samples[2 * i + 1] =
        static_cast<int16_t>(16000 * std::sin(2 * M_PI * 1000.0 * i / kRate));
  test::writeSoundFile(path("sine48.wav"), samples, {.sampleRate = kRate});
  auto disc = openDiscImage(path("sine48.wav"));
  // 96000 frames at 48 kHz become 96000 * 44100 / 48000 = 88200, which is 150 sectors of 588.
  EXPECT_EQ(disc->toc().leadOutLba, 150);  // 88200 frames
  const auto all = readAll(*disc, 0, 150);
  // Away from the edges the output is the sine at the new rate.
  double worst = 0;
  // Leaves out a tenth of a second at each end, where the resampling filter lacks neighbours on
  // one side. Only the left channel is measured, since both were written alike.
  for (int i = 4410; i < 88200 - 4410; ++i)
    worst = std::max(worst, std::abs(all[2 * i] - 16000 * std::sin(2 * M_PI * 1000.0 * i / 44100)));
  // 40 against an amplitude of 16000 is an error of 0.25 percent; a shift in time or a wrong rate
  // would go far beyond it.
  EXPECT_LT(worst, 40.0);
  // A read after a seek gives what the continuous read gave, within the filter's rounding.
  const auto later = readAll(*disc, 100, 3);
  int differs = 0;
  for (size_t i = 0; i < later.size(); ++i)
    differs = std::max(differs, std::abs(later[i] - all[100 * kValues + i]));
  // Compared with a small tolerance and not for equality, because the filter reaches sector 100 by
  // a different path after a seek. A start even one frame off would give much larger differences
  // on a 1 kHz sine.
  EXPECT_LE(differs, 2);
}

TEST_F(DiscImageTest, CdrdaoTocImage) {
  const auto samples = patternSamples(150 * kSamplesPerSector, 4);
  writeRaw("audio.bin", samples, true);  // as cdrdao writes raw audio: most significant byte first
  writeText("disc.toc",
            "CD_DA\n\nTRACK AUDIO\nFILE \"audio.bin\" 0 00:01:00\n\nTRACK AUDIO\nFILE \"audio.bin\" 00:01:00 "
            "00:01:00\n");
  auto disc = openDiscImage(path("disc.toc"));
  const DiscToc& toc = disc->toc();
  ASSERT_EQ(toc.tracks.size(), 2u);
  // Both tracks take one second, 75 sectors, from the same file, the second from where the first
  // ends.
  EXPECT_EQ(toc.tracks[1].startLba, 75);
  EXPECT_EQ(toc.tracks[1].lengthSectors, 75);
  EXPECT_EQ(toc.leadOutLba, 150);
  int good = 0;
  // 40 sectors across the track boundary, more than libcdio is asked for at once.
  const auto out = readAll(*disc, 60, 40, &good);
  EXPECT_EQ(good, 40);
  // Sectors 60 to 99 cross the boundary at 75, and the samples must run on without a break there.
  EXPECT_TRUE(std::equal(out.begin(), out.end(), samples.begin() + 60 * kValues));
  EXPECT_NE(errorOf(path("audio.bin")), "");  // raw bytes alone are no audio file
  writeText("broken.toc", "CD_DA\nTRACK AUDIO\nFILE \"nothing.bin\" 0 00:01:00\n");
  // The message names the missing file as the TOC file writes it, whereas the cue sheet messages
  // above give its full path.
  EXPECT_EQ(errorOf(path("broken.toc")),
            path("broken.toc") + ": line 3: cannot open \"nothing.bin\": No such file or directory");
}

TEST_F(DiscImageTest, WhatIsNoRegularFileIsRefusedAtOnce) {
  // A FIFO would hold an open until something writes into it: each of these would hang the start.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // The links give the same FIFO a name for each kind of image, so the check is tried on each way
  // of opening one and not just on a name without an extension.
  for (const char* name : {"pipe.wav", "pipe.cue", "pipe.nrg", "pipe.toc", "pipe.bin"})
    fs::create_symlink(path("pipe"), path(name));
  fs::create_directories(path("folder.wav"));
  writeRaw("audio.bin", patternSamples(75 * kSamplesPerSector, 1), false);
  writeText("fifo-wave.cue", "FILE \"pipe.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  writeText("fifo-binary.cue", "FILE \"pipe.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  writeText("folder.cue", "FILE \"folder.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  writeText("fifo.toc",
            "CD_DA\nTRACK AUDIO\nFILE \"audio.bin\" 0 00:00:10\nTRACK AUDIO\nFILE \"pipe.bin\" 0 00:00:10\n");
  const std::string fifo = "it is a FIFO, not a file";
  const struct {
    std::string image;
    std::string message;
  } cases[] = {
      {path("pipe"), path("pipe") + ": cannot open: " + fifo},
      {path("pipe.wav"), path("pipe.wav") + ": cannot open: " + fifo},
      {path("pipe.cue"), path("pipe.cue") + ": cannot open: " + fifo},
      {path("pipe.nrg"), path("pipe.nrg") + ": cannot open: " + fifo},
      {path("pipe.toc"), path("pipe.toc") + ": cannot open: " + fifo},
      {"/dev/zero", "/dev/zero: cannot open: it is a character device, not a file"},
      {path("fifo-wave.cue"),
       path("fifo-wave.cue") + ": line 1: cannot open \"" + path("pipe.wav") + "\": " + fifo},
      {path("fifo-binary.cue"),
       path("fifo-binary.cue") + ": line 1: cannot open \"" + path("pipe.bin") + "\": " + fifo},
      {path("folder.cue"), path("folder.cue") + ": line 1: cannot open \"" + path("folder.wav") +
                               "\": it is a folder, not a file"},
      {path("fifo.toc"), path("fifo.toc") + ": line 5: cannot open \"pipe.bin\": " + fifo},
  };
  // Compares the full text, including which line of a sheet named the file; reaching the end of
  // the loop at all shows that no open waited for a writer.
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.image), c.message);
}

TEST_F(DiscImageTest, ASheetWhoseFileIsTheSheetItselfIsRefused) {
  // Played, the sheet's own text would be noise at full scale.
  writeText("self.cue", "FILE \"self.cue\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  writeText("wave.cue", "REM a rip\nFILE \"wave.cue\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  writeText("linked.cue", "FILE \"audio.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  // Here the names differ and only the link leads back to the sheet, so comparing names would not
  // be enough to notice it.
  fs::create_symlink(path("linked.cue"), path("audio.bin"));
  writeText("self.toc", "CD_DA\nTRACK AUDIO\nFILE \"self.toc\" 0\n");
  const struct {
    std::string image;
    std::string message;
  } cases[] = {
      {path("self.cue"),
       path("self.cue") + ": line 1: FILE \"self.cue\" is this sheet itself, not its audio"},
      {path("wave.cue"),
       path("wave.cue") + ": line 2: FILE \"wave.cue\" is this sheet itself, not its audio"},
      {path("linked.cue"),
       path("linked.cue") + ": line 1: FILE \"audio.bin\" is this sheet itself, not its audio"},
      {path("self.toc"),
       path("self.toc") + ": line 3: FILE \"self.toc\" is this sheet itself, not its audio"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.image), c.message);
}

TEST_F(DiscImageTest, NeroTrackAtOnceImage) {
  // A track-at-once image: the audio of two tracks of 75 sectors, then the ETNF chunk (per track its
  // byte offset, byte length, mode 7 = audio, first sector), END!, and the "NERO" footer.
  const auto samples = patternSamples(150 * kSamplesPerSector, 6);
  std::string bytes(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
  // The chunks start right after the audio, at byte 150 * 2352 = 352800; the footer has to repeat
  // this offset.
  const size_t chunkAt = bytes.size();
  // Appends a 32-bit number with its most significant byte first, the order in which the image's
  // chunks store numbers.
  const auto be32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  bytes += "ETNF";
  // Size of the chunk's content: two tracks of five 32-bit numbers, 2 * 20 bytes.
  be32(40);
  for (uint32_t track = 0; track < 2; ++track) {
    be32(track * 75 * kBytesPerSector);
    be32(75 * kBytesPerSector);
    be32(7);
    be32(track * 75);
    be32(0);
  }
  bytes += "END!";
  be32(0);
  bytes += "NERO";
  // The reader starts from this footer at the end of the file and finds the chunks through the
  // offset in it.
  be32(static_cast<uint32_t>(chunkAt));
  writeText("disc.nrg", bytes);

  auto disc = openDiscImage(path("disc.nrg"));
  const DiscToc& toc = disc->toc();
  ASSERT_EQ(toc.tracks.size(), 2u);
  // libcdio puts the 2-second gap of a track-at-once disc before the second track.
  EXPECT_EQ(toc.tracks[1].startLba, 75 + kLeadInSectors);
  // The gap lengthens the disc from 150 to 300 sectors although the file holds no bytes for it.
  EXPECT_EQ(toc.leadOutLba, 150 + kLeadInSectors);
  EXPECT_EQ(readAll(*disc, 10, 5),
            std::vector<int16_t>(samples.begin() + 10 * kValues, samples.begin() + 15 * kValues));
  // Sector 225 of the disc must give sector 75 of the file: the gap counts in disc positions and
  // has to be left out when the place in the file is worked out.
  EXPECT_EQ(readAll(*disc, toc.tracks[1].startLba, 5),
            std::vector<int16_t>(samples.begin() + 75 * kValues, samples.begin() + 80 * kValues));
}

}  // namespace
}  // namespace korbix
