#include "discs/nrg_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "discs/disc_identity.h"
#include "discs/disc_image.h"
#include "discs/disc_image_error.h"

namespace korbix {
namespace {

namespace fs = std::filesystem;

constexpr int kValues = kSamplesPerSector * 2;

/// The bytes of a Nero image, built chunk by chunk.
class NrgBytes {
 public:
  void audio(int sectors, int seed) {
    for (int64_t i = 0; i < int64_t{sectors} * kValues; ++i)
      value16(static_cast<int16_t>((i * 7 + seed * 1000) % 30011));
  }
  void be(uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
      bytes_.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
  void chunk(const std::string& id, const std::string& data) {
    bytes_ += id;
    be(data.size(), 4);
    bytes_ += data;
  }
  size_t size() const { return bytes_.size(); }
  std::string& bytes() { return bytes_; }
  /// END! and the 64-bit footer pointing at `tableAt`.
  std::string finishV2(size_t tableAt) {
    chunk("END!", "");
    bytes_ += "NER5";
    be(tableAt, 8);
    return bytes_;
  }
  std::string finishV1(size_t tableAt) {
    chunk("END!", "");
    bytes_ += "NERO";
    be(tableAt, 4);
    return bytes_;
  }

 private:
  void value16(int16_t v) {
    bytes_.push_back(static_cast<char>(static_cast<uint16_t>(v) & 0xFF));
    bytes_.push_back(static_cast<char>(static_cast<uint16_t>(v) >> 8));
  }
  std::string bytes_;
};

std::string be(uint64_t value, int bytes) {
  NrgBytes b;
  b.be(value, bytes);
  return b.bytes();
}

std::string cueEntry(uint8_t control, uint8_t trackBcd, uint8_t indexBcd, int32_t lba) {
  return std::string{static_cast<char>(control), static_cast<char>(trackBcd), static_cast<char>(indexBcd),
                     '\0'} +
         be(static_cast<uint32_t>(lba), 4);
}

/// A disc-at-once image as the burning program writes one: the 2-second pregap of track 1, then
/// the tracks of `sectors` each (with no pregap of their own), CUEX, DAOX and CD-Text.
std::string daoImage(const std::vector<int>& sectors, const std::string& cdText = {}) {
  NrgBytes image;
  image.audio(kLeadInSectors, 0);
  std::vector<uint64_t> offsets{0};
  for (size_t i = 0; i < sectors.size(); ++i) {
    image.audio(sectors[i], static_cast<int>(i) + 1);
    offsets.push_back(image.size());
  }
  const size_t tableAt = image.size();
  std::string cuex = cueEntry(0x01, 0x00, 0x00, -kLeadInSectors);
  int32_t lba = 0;
  for (size_t i = 0; i < sectors.size(); ++i) {
    const auto bcd = static_cast<uint8_t>(((i + 1) / 10) << 4 | ((i + 1) % 10));
    cuex += cueEntry(0x01, bcd, 0x00, i == 0 ? -kLeadInSectors : lba);
    cuex += cueEntry(0x01, bcd, 0x01, lba);
    lba += sectors[i];
  }
  cuex += cueEntry(0x01, 0xAA, 0x01, lba);
  image.chunk("CUEX", cuex);
  std::string daox = be(0, 4) + std::string(13, '\0') + std::string(1, '\0') + be(0, 2);
  daox += static_cast<char>(1);
  daox += static_cast<char>(sectors.size());
  for (size_t i = 0; i < sectors.size(); ++i) {
    daox += std::string(12, '\0') + be(kBytesPerSector, 2) + be(0x0700, 2) + be(1, 2);
    const uint64_t index1 = i == 0 ? uint64_t{kLeadInSectors} * kBytesPerSector : offsets[i];
    daox += be(offsets[i], 8) + be(index1, 8) + be(offsets[i + 1], 8);
  }
  image.chunk("DAOX", daox);
  if (!cdText.empty()) image.chunk("CDTX", cdText);
  image.chunk("SINF", be(sectors.size(), 4));
  image.chunk("MTYP", be(1, 4));
  return image.finishV2(tableAt);
}

/// A track-at-once image of tracks of `sectors` each, with an ETNF (`wide` false) or ETN2 table.
std::string taoImage(const std::vector<int>& sectors, bool wide = false, uint32_t mode = 7) {
  NrgBytes image;
  std::string table;
  int32_t start = 0;
  for (size_t i = 0; i < sectors.size(); ++i) {
    const int width = wide ? 8 : 4;
    table += be(image.size(), width) + be(uint64_t(sectors[i]) * kBytesPerSector, width) + be(mode, 4) +
             be(static_cast<uint32_t>(start), 4) + be(0, wide ? 8 : 4);
    image.audio(sectors[i], static_cast<int>(i) + 1);
    start += sectors[i];
  }
  const size_t tableAt = image.size();
  image.chunk(wide ? "ETN2" : "ETNF", table);
  return wide ? image.finishV2(tableAt) : image.finishV1(tableAt);
}

/// CD-Text packs of one kind (0x80 titles, 0x81 performers) for the disc and its tracks.
std::string cdTextPacks(uint8_t type, const std::vector<std::string>& texts) {
  std::string run;
  for (const std::string& text : texts) run += text + '\0';
  while (run.size() % 12 != 0) run += '\0';
  std::string packs;
  for (size_t at = 0, seq = 0; at < run.size(); at += 12, ++seq) {
    packs += static_cast<char>(type);
    packs += '\0';  // the first pack starts with the disc's text
    packs += static_cast<char>(seq);
    packs += '\0';
    packs += run.substr(at, 12);
    packs += std::string(2, '\0');  // CRC, not checked
  }
  return packs;
}

class NrgImageTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korbix-nrg-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path dir_;
};

TEST_F(NrgImageTest, DiscAtOnceImageGivesItsTocTitlesAndAudio) {
  const std::string text =
      cdTextPacks(0x80, {"Album", "First", "Second"}) + cdTextPacks(0x81, {"Band", "", "\t"});
  const std::string bytes = daoImage({100, 80}, text);
  auto disc = openDiscImage(write("dao.nrg", bytes));
  const DiscToc& toc = disc->toc();
  ASSERT_EQ(toc.tracks.size(), 2u);
  EXPECT_EQ(toc.tracks[0].startLba, 0);
  EXPECT_EQ(toc.tracks[0].lengthSectors, 100);
  EXPECT_EQ(toc.tracks[1].startLba, 100);
  EXPECT_EQ(toc.leadOutLba, 180);
  EXPECT_TRUE(toc.tracks[1].audio);
  EXPECT_EQ(disc->title(), "Band - Album");
  EXPECT_EQ(disc->trackTitles(), (std::vector<std::string>{"First", "Second"}));
  // Sector 98 of the disc is the 99th of track 1; the file holds the pregap before it.
  std::vector<int16_t> out(4 * kValues, 1);
  EXPECT_EQ(disc->readSectors(98, 4, out.data()), 4);
  const size_t at = (kLeadInSectors + 98) * size_t{kBytesPerSector};
  EXPECT_EQ(std::memcmp(out.data(), bytes.data() + at, out.size() * 2), 0);
  // Past the lead-out nothing is read.
  EXPECT_EQ(disc->readSectors(179, 3, out.data()), 1);
}

TEST_F(NrgImageTest, TrackAtOnceTablesOfBothWidthsGiveTheSameDisc) {
  const NrgLayout narrow = parseNrgImage(taoImage({75, 75}, false), "a.nrg");
  const NrgLayout wide = parseNrgImage(taoImage({75, 75}, true), "b.nrg");
  ASSERT_EQ(narrow.toc.tracks.size(), 2u);
  EXPECT_EQ(discIdentityNumber(narrow.toc), discIdentityNumber(wide.toc));
  EXPECT_EQ(wide.toc.tracks[1].startLba, 75 + kLeadInSectors);
  EXPECT_EQ(wide.toc.leadOutLba, 150 + kLeadInSectors);
}

/// A valid image with one thing broken: each must be refused with its own reason.
struct HostileNrg {
  const char* what;
  std::string bytes;
  std::string message;  // after "<path>: "
};

std::vector<HostileNrg> hostileImages() {
  std::vector<HostileNrg> cases;
  {
    // The crafted file that crashed the reader before: 1,000 bytes whose CUEX chunk claims 2 GB.
    std::string bytes(1000 - 12, '\0');
    const size_t tableAt = 900;
    bytes.replace(tableAt, 8, "CUEX" + be(0x7fffffff, 4));
    bytes += "NER5" + be(tableAt, 8);
    cases.push_back(
        {"huge CUEX", bytes, "the CUEX chunk at byte 900 claims 2147483647 bytes, more than the file holds"});
  }
  cases.push_back({"empty", "", "not a Nero image (it ends without a NER5 or NERO footer)"});
  cases.push_back(
      {"wav bytes", std::string(5000, 'x'), "not a Nero image (it ends without a NER5 or NERO footer)"});
  cases.push_back({"footer beyond the file", std::string(20, '\0') + "NER5" + be(1u << 30, 8),
                   "the footer places the chunk table beyond the end of the file"});
  cases.push_back({"huge table", std::string(2 << 20, '\0') + "NER5" + be(0, 8),
                   "the chunk table is 2097152 bytes long, too long for a Nero image"});
  cases.push_back({"cut chunk header", std::string(10, '\0') + "ETNF" + "NERO" + be(10, 4),
                   "the chunk table ends inside a chunk header at byte 10"});
  {
    std::string bytes = taoImage({2});
    const size_t table = 2 * kBytesPerSector;
    bytes.replace(table + 4, 4, be(19, 4));  // ETNF of 19 bytes, the rest of it then an unknown chunk
    cases.push_back({"ETNF not whole", bytes, "the ETNF chunk's 19 bytes are not whole entries of 20"});
  }
  {
    std::string bytes = taoImage({2});
    bytes.replace(2 * kBytesPerSector + 8 + 4, 4, be(3 * kBytesPerSector, 4));  // three sectors of two
    cases.push_back(
        {"track beyond the audio", bytes, "track 1's sectors lie beyond the end of the image's audio"});
  }
  cases.push_back({"unknown mode", taoImage({2}, false, 9), "track 1 has the unknown mode 9"});
  cases.push_back({"data only", taoImage({2}, false, 0), "the image has no audio track"});
  {
    NrgBytes image;
    image.chunk("SINF", be(1, 4));
    cases.push_back({"no track list", image.finishV1(0),
                     "the image has no track list (no CUEX, CUES, ETN2 or ETNF chunk)"});
  }
  {
    std::string bytes = daoImage({10, 10});
    const size_t daox = bytes.find("DAOX");
    bytes[daox + 8 + 21] = 3;  // tracks 1 to 3 in the entries of two
    cases.push_back({"DAOX count", bytes, "the DAOX chunk lists tracks 1 to 3 in 2 entries"});
  }
  {
    std::string bytes = daoImage({10, 10});
    const size_t daox = bytes.find("DAOX");
    const size_t endOfTrack2 = daox + 8 + 22 + 42 + 18 + 16;
    bytes.replace(endOfTrack2, 8, be(1u << 31, 8));
    cases.push_back(
        {"DAOX end beyond the audio", bytes, "track 2's sectors lie beyond the end of the image's audio"});
  }
  {
    std::string bytes = daoImage({10, 10});
    const size_t cuex = bytes.find("CUEX");
    bytes.replace(cuex + 8 + 4 * 8 + 4, 4, be(0, 4));  // track 2's INDEX 01 where track 1's is
    cases.push_back({"tracks out of order", bytes, "track 2 does not start after the track before it"});
  }
  {
    std::string bytes = daoImage({10});
    bytes.erase(bytes.find("DAOX"), 8 + 22 + 42);
    cases.push_back({"CUEX alone", bytes, "the image has a CUEX/CUES chunk but no DAOX/DAOI chunk"});
  }
  return cases;
}

TEST_F(NrgImageTest, HostileImagesAreRefusedWithTheirReason) {
  for (const HostileNrg& image : hostileImages()) {
    SCOPED_TRACE(image.what);
    const std::string path = write("hostile.nrg", image.bytes);
    std::string error;
    EXPECT_EQ(openDiscImage(path, error), nullptr);
    EXPECT_EQ(error, path + ": " + image.message);
  }
}

TEST_F(NrgImageTest, MutatedImagesAreRefusedOrStayInsideTheirFile) {
  // Random changes to valid images of both kinds: every one either is refused with a message, or
  // gives a disc of 1 to 99 tracks in order whose sectors all lie in the file before its table.
  const std::vector<std::string> valid = {daoImage({3, 2}, cdTextPacks(0x80, {"A", "B", "C"})),
                                          taoImage({2, 3}, true)};
  std::mt19937 random(20240611);
  int opened = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = valid[static_cast<size_t>(round) % valid.size()];
    const size_t table = bytes.size() - 400 + random() % 400;  // the table and footer are at the end
    for (int change = 0; change < 1 + round % 4; ++change) {
      const size_t at = std::min(bytes.size() - 1, table - 100 + random() % 500);
      bytes[at] = static_cast<char>(round % 3 == 0 ? 0xFF : random());
    }
    if (round % 7 == 0) bytes.resize(bytes.size() - random() % 40);
    try {
      const NrgLayout layout = parseNrgImage(bytes, "m.nrg");
      ++opened;
      ASSERT_GE(layout.toc.tracks.size(), 1u);
      ASSERT_LE(layout.toc.tracks.size(), 99u);
      for (const TocTrack& track : layout.toc.tracks) ASSERT_GT(track.lengthSectors, 0);
      for (const NrgExtent& extent : layout.extents)
        ASSERT_LE(extent.fileOffset + int64_t{extent.sectors} * extent.sectorBytes,
                  static_cast<int64_t>(bytes.size()));
    } catch (const DiscImageError& error) {
      ASSERT_EQ(std::string(error.what()).rfind("m.nrg: ", 0), 0u) << error.what();
    }
  }
  EXPECT_GT(opened, 0);  // some changes only touch what the disc does not depend on
}

}  // namespace
}  // namespace korbix
