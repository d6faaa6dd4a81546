#include "demo/demo_discs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "discs/disc_identity.h"
#include "discs/disc_image.h"

namespace korbix {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// Reads a library file back, as the program's loader would, failing the test on a short file.
std::vector<LibraryDiskRecord> readLibrary(const std::string& bytes) {
  size_t at = 0;
  const auto take = [&](size_t n) {
    if (at + n > bytes.size()) throw std::runtime_error("library file too short");
    std::string part = bytes.substr(at, n);
    at += n;
    return part;
  };
  const auto int32 = [&]() {
    const std::string b = take(4);
    return static_cast<uint32_t>(static_cast<uint8_t>(b[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24;
  };
  const auto text = [&]() { return take(static_cast<uint8_t>(take(1)[0])); };
  if (take(13) != std::string("KORBIX-CDLIB\x1A")) throw std::runtime_error("wrong signature");
  std::vector<LibraryDiskRecord> disks(int32());
  for (auto& disk : disks) {
    disk.identity = text();
    disk.name = text();
    disk.tracks.resize(int32());
    for (auto& track : disk.tracks) {
      track.name = text();
      track.lengthMsf = int32();
    }
  }
  EXPECT_EQ(at, bytes.size());
  return disks;
}

TEST(LibraryFileBytes, MatchesTheWorkedExample) {
  // One disk 0012-ABCD named "Disk \xB9 0012-ABCD" with one track "Intro" of 3:20'10: 58 bytes.
  LibraryDiskRecord disk{"0012-ABCD", "Disk \xB9 0012-ABCD", {{"Intro", packedMsf(3 * 4500 + 20 * 75 + 10)}}};
  const std::string bytes = libraryFileBytes({disk});
  const std::string expected = std::string("KORBIX-CDLIB\x1A\x01\x00\x00\x00", 17) +
                               "\x09"
                               "0012-ABCD" +
                               "\x10" + "Disk \xB9 0012-ABCD" + std::string("\x01\x00\x00\x00", 4) +
                               "\x05"
                               "Intro" +
                               std::string("\x03\x14\x0A\x00", 4);
  EXPECT_EQ(bytes.size(), 58u);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(libraryFileBytes({}), std::string("KORBIX-CDLIB\x1A\0\0\0\0", 17));
  // Names are cut to 127 characters, as the program writes them.
  disk.name = std::string(200, 'n');
  EXPECT_EQ(readLibrary(libraryFileBytes({disk}))[0].name, std::string(127, 'n'));
}

TEST(DemoDiscs, WritesTwoDiscsAndALibraryThatNamesThem) {
  const fs::path dir = fs::temp_directory_path() / ("korbix-demo-test-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const DemoDiscs demo = writeDemoDiscs((dir / "a").string());
  ASSERT_EQ(demo.cueSheets.size(), 2u);
  const auto library = readLibrary(fileBytes(demo.libraryFile));
  ASSERT_EQ(library.size(), 2u);
  EXPECT_EQ(fs::path(demo.libraryFile).filename(), "Korbix.CDL");
  std::vector<std::string> identities;
  for (size_t d = 0; d < 2; ++d) {
    SCOPED_TRACE(demo.cueSheets[d]);
    const auto disc = openDiscImage(demo.cueSheets[d]);
    const DiscToc& toc = disc->toc();
    // The library knows the disc by the identity its image has, and every track by its length.
    EXPECT_EQ(library[d].identity, discIdentityText(discIdentityNumber(toc)));
    EXPECT_EQ(library[d].identity.size(), 9u);
    EXPECT_FALSE(library[d].name.empty());
    ASSERT_EQ(library[d].tracks.size(), toc.tracks.size());
    ASSERT_GE(toc.tracks.size(), 3u);
    ASSERT_LE(toc.tracks.size(), 4u);
    for (size_t t = 0; t < toc.tracks.size(); ++t) {
      EXPECT_TRUE(toc.tracks[t].audio);
      EXPECT_GE(toc.tracks[t].lengthSectors, 40 * 75);
      EXPECT_LE(toc.tracks[t].lengthSectors, 70 * 75);
      EXPECT_EQ(library[d].tracks[t].lengthMsf, packedMsf(toc.tracks[t].lengthSectors));
      EXPECT_EQ(disc->trackTitles()[t], library[d].tracks[t].name);
    }
    // The music is there: the fifth second of every track is not silent.
    for (const TocTrack& track : toc.tracks) {
      std::vector<int16_t> second(75 * kSamplesPerSector * 2);
      disc->readSectors(track.startLba + 4 * 75, 75, second.data());
      EXPECT_TRUE(std::any_of(second.begin(), second.end(), [](int16_t v) { return v != 0; }));
    }
    // The disc's folder opened as a folder disc is the same disc.
    EXPECT_EQ(describeDisc(*openDiscImage(fs::path(demo.cueSheets[d]).parent_path().string())),
              describeDisc(*disc));
    identities.push_back(library[d].identity);
  }
  EXPECT_NE(identities[0], identities[1]);

  // Made again, a track has the same samples, and the library the same bytes.
  const std::string wav = fileBytes(fs::path(demo.cueSheets[1]).parent_path() / "02-square-arp.wav");
  const std::vector<int16_t> samples = demoTrackSamples(1, 1);
  ASSERT_EQ(wav.size(), 44 + samples.size() * 2);
  EXPECT_EQ(std::memcmp(wav.data() + 44, samples.data(), samples.size() * 2), 0);
  EXPECT_EQ(libraryFileBytes(demo.disks), fileBytes(demo.libraryFile));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korbix
