// Rips as rippers leave them: a TOC file naming a WAV file, a whole-disc FLAC carrying its cue
// sheet, and a WAV file that a cue sheet declares as BINARY.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "discs/disc_identity.h"
#include "discs/disc_image.h"
#include "discs/disc_shelf.h"
#include "support/scratch_folder_test.h"
#include "test_discs.h"

namespace korbix {
namespace {

namespace fs = std::filesystem;

// One sector holds 588 stereo samples, so 1176 interleaved values; a sector number times this
// gives its index in a sample vector.
constexpr int kValues = kSamplesPerSector * 2;

// Interleaved stereo samples, two values per frame. Neighbouring values differ by 7 until the
// remainder wraps, so a shift by one value or a swap of channels shows in a comparison. The result
// stays within -15000 to 15010 and so fits 16 bits; with seed 1 the first value is 1001 - 15000 =
// -13999. Different seeds give different content at the same position.
std::vector<int16_t> patternSamples(int64_t frames, int seed) {
  std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>((static_cast<int64_t>(i) * 7 + seed * 1000 + 1) % 30011 - 15000);
  return samples;
}

// Writes the low `width` bytes of the value, highest first: 88200 in 8 bytes ends in 01 58 88.
// Higher bytes would be dropped silently, so the width must suit the field.
void appendBigEndian(std::string& bytes, uint64_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
    bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Only the Vorbis comment block needs this: its lengths are little-endian, while FLAC's other
// metadata numbers are big-endian.
void appendLittleEndian32(std::string& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Index positions count from the track's offset, not from the start of the disc. A track at 5 *
// 44100 whose INDEX 01 is at 30 * 588 therefore starts at sample 238140, which is sector 405.
struct FlacTrack {
  uint64_t offset;  // samples
  int number;
  std::vector<std::pair<int, uint64_t>> indexes;  // number, samples from the track's offset
};

/// A CUESHEET metadata block as `flac --cuesheet` writes it for a CD.
std::string cueSheetBlock(const std::vector<FlacTrack>& tracks, uint64_t totalSamples) {
  // The fields have fixed widths, so the zero padding must keep its exact size or a reader takes
  // later bytes for the wrong field. The part before the tracks is 128 + 8 + 1 + 258 + 1 = 396
  // bytes; each track adds 36 and each of its indexes 12.
  std::string block(128, '\0');              // media catalogue number
  appendBigEndian(block, 88200, 8);          // lead-in samples
  block.push_back(static_cast<char>(0x80));  // a CD
  block.append(258, '\0');
  // The lead-out is counted as a track too, hence the one more.
  block.push_back(static_cast<char>(tracks.size() + 1));
  const auto track = [&](uint64_t offset, int number, const std::vector<std::pair<int, uint64_t>>& indexes) {
    appendBigEndian(block, offset, 8);
    block.push_back(static_cast<char>(number));
    block.append(12, '\0');  // ISRC
    block.append(14, '\0');  // audio, no pre-emphasis
    block.push_back(static_cast<char>(indexes.size()));
    for (const auto& [index, at] : indexes) {
      appendBigEndian(block, at, 8);
      block.push_back(static_cast<char>(index));
      block.append(3, '\0');
    }
  };
  for (const FlacTrack& t : tracks) track(t.offset, t.number, t.indexes);
  // The lead-out closes the list: on a CD it has number 170 (0xAA), lies at the end of the audio
  // and carries no index.
  track(totalSamples, 170, {});
  return block;
}

// A Vorbis comment block with one NAME=value entry. Each text follows its own length: first the
// vendor string, 4 bytes of "test", then the number of entries, then the entry itself.
std::string vorbisComment(const std::string& comment) {
  std::string block;
  appendLittleEndian32(block, 4);
  block += "test";
  appendLittleEndian32(block, 1);
  appendLittleEndian32(block, static_cast<uint32_t>(comment.size()));
  block += comment;
  return block;
}

class RipLayoutsTest : public test::ScratchFolderTest {
 protected:
  RipLayoutsTest() : ScratchFolderTest("korbix-rip-") {}

  // Binary mode and the stream buffer iterator keep every byte, including those that look like
  // white space or line ends. A file that can't be opened gives an empty string, which the "fLaC"
  // check in insertFlacBlock then catches.
  std::string readBytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  /// Puts a metadata block of `type` right after the FLAC file's STREAMINFO, as taggers do.
  void insertFlacBlock(const std::string& name, int type, const std::string& data) const {
    std::string bytes = readBytes(name);
    // A failed ASSERT leaves only this helper; the calling test goes on and fails again later.
    ASSERT_EQ(bytes.substr(0, 4), "fLaC");
    // The block header after the 4-byte marker is one byte of flag and type, then a 24-bit
    // big-endian length. The casts to uint8_t stop bytes of 0x80 and above from being
    // sign-extended.
    const size_t streamInfoSize = (static_cast<uint8_t>(bytes[5]) << 16) |
                                  (static_cast<uint8_t>(bytes[6]) << 8) | static_cast<uint8_t>(bytes[7]);
    // The top bit marks the last metadata block. If STREAMINFO had it, the new block must take it
    // over; otherwise a reader would take the inserted block for audio, or look for another block
    // where the audio begins.
    const bool wasLast = (static_cast<uint8_t>(bytes[4]) & 0x80) != 0;
    bytes[4] = static_cast<char>(static_cast<uint8_t>(bytes[4]) & 0x7F);
    std::string header;
    header.push_back(static_cast<char>((wasLast ? 0x80 : 0) | type));
    appendBigEndian(header, data.size(), 3);
    // The marker and the block header take 4 bytes each, so a STREAMINFO of 34 bytes puts the new
    // block at byte 42. Everything after it moves along unchanged.
    bytes.insert(8 + streamInfoSize, header + data);
    writeText(name, bytes);
  }

  // Reads whole sectors into a buffer filled with 12345 beforehand. The count readSectors returns
  // is not looked at, but sectors it left unwritten would show as a run of 12345 rather than pass
  // for silence.
  static std::vector<int16_t> readAll(DiscSource& disc, int32_t lba, int count) {
    std::vector<int16_t> out(static_cast<size_t>(count) * kValues, 12345);
    disc.readSectors(lba, count, out.data());
    return out;
  }
};

// 17 seconds in three tracks; track 2 has 30 frames of INDEX 00 before its start.
constexpr int64_t kDiscFrames = 17 * 44100;
// Times are minutes, seconds and frames of 1/75 second: track 2 starts at 5 * 75 + 30 = sector 405
// and track 3 at 900, and the 17 seconds end at 1275. The same text serves as a cue sheet file and
// as a FLAC tag.
const char* const kCueBesideWav =
    "PERFORMER \"The Examples\"\nTITLE \"Night Drive\"\nFILE \"disc.wav\" WAVE\n"
    "TRACK 01 AUDIO\n  TITLE \"First Light\"\n  INDEX 01 00:00:00\n"
    "TRACK 02 AUDIO\n  TITLE \"Second\"\n  INDEX 00 00:05:00\n  INDEX 01 00:05:30\n"
    "TRACK 03 AUDIO\n  TITLE \"Third\"\n  INDEX 01 00:12:00\n";

// Opens the same samples twice, once through the WAV file's cue sheet and once through the FLAC's
// CUESHEET block (type 5), and compares the two discs.
TEST_F(RipLayoutsTest, FlacWithACueSheetBlockIsTheDiscItsCueSheetDescribes) {
  const auto samples = patternSamples(kDiscFrames, 1);
  test::writeSoundFile(path("disc.wav"), samples);
  writeText("disc.cue", kCueBesideWav);
  test::writeSoundFile(path("disc.flac"), samples, {.sndfileFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  insertFlacBlock(
      "disc.flac", 5,
      cueSheetBlock({{0, 1, {{1, 0}}}, {5 * 44100, 2, {{0, 0}, {1, 30 * 588}}}, {12 * 44100, 3, {{1, 0}}}},
                    kDiscFrames));
  auto fromCue = openDiscImage(path("disc.cue"));
  auto fromFlac = openDiscImage(path("disc.flac"));
  ASSERT_EQ(fromFlac->toc().tracks.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fromFlac->toc().tracks[i].startLba, fromCue->toc().tracks[i].startLba) << i;
    EXPECT_EQ(fromFlac->toc().tracks[i].lengthSectors, fromCue->toc().tracks[i].lengthSectors) << i;
  }
  // A fixed number as well, since two layouts that are wrong in the same way would still agree
  // with each other.
  EXPECT_EQ(fromFlac->toc().tracks[1].startLba, 5 * 75 + 30);
  EXPECT_EQ(fromFlac->toc().leadOutLba, fromCue->toc().leadOutLba);
  EXPECT_EQ(describeDisc(*fromFlac), describeDisc(*fromCue));  // the same identity
  const int32_t second = fromFlac->toc().tracks[1].startLba;
  EXPECT_EQ(readAll(*fromFlac, second, 4), readAll(*fromCue, second, 4));
  // Compares with the source samples, so that an equal shift in both images can't pass: sector 405
  // begins at value 405 * 1176 = 476280.
  EXPECT_EQ(readAll(*fromFlac, second, 1), std::vector<int16_t>(samples.begin() + second * kValues,
                                                                samples.begin() + (second + 1) * kValues));
}

// Block type 4 holds the Vorbis comments. Here the whole sheet is the value of a "cuesheet" tag,
// which, unlike the CUESHEET block above, can also carry titles. Its FILE line still says
// disc.wav, although the audio is in the FLAC that holds the tag.
TEST_F(RipLayoutsTest, FlacWithACueSheetTagGivesItsTracksAndTitles) {
  const auto samples = patternSamples(kDiscFrames, 2);
  test::writeSoundFile(path("disc.wav"), samples);
  writeText("disc.cue", kCueBesideWav);
  test::writeSoundFile(path("disc.flac"), samples, {.sndfileFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  insertFlacBlock("disc.flac", 4, vorbisComment(std::string("cuesheet=") + kCueBesideWav));
  auto fromCue = openDiscImage(path("disc.cue"));
  auto fromFlac = openDiscImage(path("disc.flac"));
  ASSERT_EQ(fromFlac->toc().tracks.size(), 3u);
  EXPECT_EQ(describeDisc(*fromFlac), describeDisc(*fromCue));
  EXPECT_EQ(fromFlac->title(), "The Examples - Night Drive");
  EXPECT_EQ(fromFlac->trackTitles(), (std::vector<std::string>{"First Light", "Second", "Third"}));
  // Sector 900 is where track 3 starts.
  EXPECT_EQ(readAll(*fromFlac, 900, 2), readAll(*fromCue, 900, 2));
}

TEST_F(RipLayoutsTest, FlacWithoutACueSheetStaysOneTrackAndABrokenOneIsNamed) {
  test::writeSoundFile(path("plain.flac"), patternSamples(2 * 44100, 3),
                       {.sndfileFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  EXPECT_EQ(openDiscImage(path("plain.flac"))->toc().tracks.size(), 1u);
  test::writeSoundFile(path("odd.flac"), patternSamples(2 * 44100, 3),
                       {.sndfileFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  // Sample 1000 lies 412 samples into sector 1, as 1000 = 588 + 412. Such a sheet must give an
  // error, not a fall back to the single track that plain.flac gives.
  insertFlacBlock("odd.flac", 5, cueSheetBlock({{0, 1, {{1, 0}}}, {1000, 2, {{1, 0}}}}, 2 * 44100));
  std::string error;
  EXPECT_EQ(openDiscImage(path("odd.flac"), error), nullptr);
  EXPECT_EQ(error,
            path("odd.flac") + ": the embedded cue sheet places a track at sample 1000, not on a CD sector");
}

TEST_F(RipLayoutsTest, TaggedFilesNameTheirDiscByOneRuleWhateverLaysThemOut) {
  // The same tags on a whole-disc FLAC with its CUESHEET block, on a folder of one FLAC per track,
  // and on a whole-disc FLAC whose CUESHEET tag gives the album's title but no performer.
  const test::SoundTags tags{"", "The Examples", "Night Drive"};
  const auto samples = patternSamples(kDiscFrames, 6);
  const std::string block = cueSheetBlock({{0, 1, {{1, 0}}}, {12 * 44100, 2, {{1, 0}}}}, kDiscFrames);
  test::writeTaggedFlac(path("whole.flac"), samples, tags);
  insertFlacBlock("whole.flac", 5, block);
  fs::create_directories(path("tracks"));
  // The track titles differ while performer and album agree; the disc's name is made of the shared
  // two.
  test::writeTaggedFlac(path("tracks/1.flac"), patternSamples(44100, 7),
                        {"One", "The Examples", "Night Drive"});
  test::writeTaggedFlac(path("tracks/2.flac"), patternSamples(44100, 8),
                        {"Two", "The Examples", "Night Drive"});
  // The file's own album tag says "Untitled" on purpose: the expected name shows that the sheet's
  // title goes before it, while the performer the sheet lacks comes from the file's tags.
  test::writeTaggedFlac(path("titled.flac"), samples, {"", "The Examples", "Untitled"});
  insertFlacBlock("titled.flac", 4,
                  vorbisComment("CUESHEET=TITLE \"Night Drive\"\nFILE \"x.wav\" WAVE\nTRACK 01 AUDIO\n"
                                "INDEX 01 00:00:00\n"));
  // The trace names the image in a failure message, as all three share one expectation.
  for (const char* image : {"whole.flac", "tracks", "titled.flac"}) {
    SCOPED_TRACE(image);
    EXPECT_EQ(openDiscImage(path(image))->title(), "The Examples - Night Drive");
  }
}

// Without the embedded sheet, a folder holding one sound file would have one track to show.
// Opening the folder or the file inside must give the same three tracks and the same identity.
TEST_F(RipLayoutsTest, AFolderOfOneFlacWithItsCueSheetIsTheDiscTheSheetLaysOut) {
  fs::create_directories(path("album"));
  test::writeSoundFile(path("album/disc.flac"), patternSamples(kDiscFrames, 9),
                       {.sndfileFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  insertFlacBlock(
      "album/disc.flac", 5,
      cueSheetBlock({{0, 1, {{1, 0}}}, {5 * 44100, 2, {{1, 0}}}, {12 * 44100, 3, {{1, 0}}}}, kDiscFrames));
  const auto folder = openDiscImage(path("album"));
  const auto file = openDiscImage(path("album/disc.flac"));
  EXPECT_EQ(folder->toc().tracks.size(), 3u);
  EXPECT_EQ(describeDisc(*folder), describeDisc(*file));
}

TEST_F(RipLayoutsTest, TheShelfFindsAFlacWithItsCueSheetInsideWhereverItLies) {
  // On the shelf itself, in a folder of its own, and in a folder of its own beside its cue sheet;
  // a loose track and a folder of tracks are found as the drives open them too.
  const auto flacWithSheet = [&](const std::string& name, int seed, uint64_t second) {
    // The callers give track 2 a different start in each file, at sectors 225, 300 and 375. The
    // lengths are all the same, so this is what sets the discs' layouts, and with them their
    // identities, apart.
    test::writeSoundFile(path(name), patternSamples(kDiscFrames, seed),
                         {.sndfileFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
    insertFlacBlock(name, 5, cueSheetBlock({{0, 1, {{1, 0}}}, {second, 2, {{1, 0}}}}, kDiscFrames));
  };
  fs::create_directories(path("shelf/alone"));
  fs::create_directories(path("shelf/beside"));
  fs::create_directories(path("shelf/tracks"));
  flacWithSheet("shelf/album.flac", 10, 3 * 44100);
  flacWithSheet("shelf/alone/disc.flac", 11, 4 * 44100);
  flacWithSheet("shelf/beside/disc.flac", 12, 5 * 44100);
  // The sheet places track 2 at 00:05:00, the same 5 * 44100 samples as the block inside the FLAC,
  // so both describe one disc.
  writeText(
      "shelf/beside/disc.cue",
      "FILE \"disc.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:05:00\n");
  test::writeSoundFile(path("shelf/tracks/1.wav"), patternSamples(44100, 13));
  test::writeSoundFile(path("shelf/tracks/2.wav"), patternSamples(2 * 44100, 14));
  test::writeSoundFile(path("shelf/loose.wav"), patternSamples(44100, 15));

  const DiscShelf shelf(path("shelf"));
  // Neither the loose track nor the two images of one disc may be reported as a problem.
  EXPECT_TRUE(shelf.problems().empty());
  for (const char* image : {"shelf/album.flac", "shelf/alone/disc.flac", "shelf/tracks"}) {
    SCOPED_TRACE(image);
    const auto disc = openDiscImage(path(image));
    EXPECT_EQ(disc->toc().tracks.size(), 2u);
    EXPECT_EQ(fs::path(shelf.find(discIdentityText(discIdentityNumber(disc->toc())))), fs::path(path(image)));
  }
  // The FLAC beside its sheet is the same disc as the sheet: the first in name order stands for it.
  const auto beside = openDiscImage(path("shelf/beside/disc.flac"));
  // "disc.cue" sorts before "disc.flac", so the lookup gives the sheet even though the identity
  // was taken from the FLAC.
  EXPECT_EQ(fs::path(shelf.find(discIdentityText(discIdentityNumber(beside->toc())))),
            fs::path(path("shelf/beside/disc.cue")));
  // The four are album.flac, alone/disc.flac, the sheet in beside and the folder tracks.
  EXPECT_EQ(shelf.images().size(), 4u);  // a loose track is no disc
}

TEST_F(RipLayoutsTest, WavDeclaredBinaryPlaysItsSamplesFromTheFirst) {
  // As toc2cue writes it: the WAV file is called BINARY. Its 44-byte header must not play.
  const auto samples = patternSamples(75 * kSamplesPerSector, 4);
  test::writeSoundFile(path("disc.wav"), samples);
  writeText("disc.cue", "FILE \"disc.wav\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  auto disc = openDiscImage(path("disc.cue"));
  // Taken as raw data, the file would have 176400 + 44 bytes, a little over 75 sectors, and each
  // sample would come 11 stereo samples late.
  EXPECT_EQ(disc->toc().leadOutLba, 75);  // not one sector more for the header
  EXPECT_EQ(readAll(*disc, 0, 75), samples);
}

// Both tracks cut their piece from one file: the first takes 75 sectors from its start, the second
// has no length and runs to the file's end.
TEST_F(RipLayoutsTest, TocFileNamingAWavFileGivesItsSamplesAndCdText) {
  const auto samples = patternSamples(150 * kSamplesPerSector, 5);
  test::writeSoundFile(path("data.wav"), samples);
  writeText(
      "disc.toc",
      "CD_DA\nCD_TEXT {\n  LANGUAGE_MAP {\n    0 : EN\n  }\n  LANGUAGE 0 {\n    TITLE \"Night Drive\"\n"
      "    PERFORMER \"The Examples\"\n  }\n}\n"
      "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"One\"\n  }\n}\nFILE \"data.wav\" 0 00:01:00\n"
      "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"Two\"\n    PERFORMER \"A Guest\"\n  }\n}\n"
      "FILE \"data.wav\" 00:01:00\n");
  auto disc = openDiscImage(path("disc.toc"));
  ASSERT_EQ(disc->toc().tracks.size(), 2u);
  EXPECT_EQ(disc->toc().tracks[1].startLba, 75);
  EXPECT_EQ(disc->toc().leadOutLba, 150);
  EXPECT_EQ(disc->title(), "The Examples - Night Drive");
  // Only a track with a performer of its own gets one in its title; the disc's performer is not
  // put before "One".
  EXPECT_EQ(disc->trackTitles(), (std::vector<std::string>{"One", "A Guest - Two"}));
  EXPECT_EQ(readAll(*disc, 0, 150), samples);
}

}  // namespace
}  // namespace korbix
