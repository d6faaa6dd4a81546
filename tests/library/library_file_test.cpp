/*
 * Pins the binary layout of the library from both sides: hand-built bytes go through parseLibrary,
 * and disk records go through serializeLibrary. A file is a 13-byte signature and a 32-bit disk
 * count, then for each disk an identity, a name, a track count and the tracks, each a name and a
 * 32-bit length. The reader returns an error code together with the disks it could read, so the
 * tests on damaged input look at both. Texts are plain bytes here; no code page is involved. The
 * tests share constants only and can run in any order.
 */
#include <gtest/gtest.h>

#include "library/library_file.h"
#include "library_fixtures.h"

namespace korbix::test {
namespace {

using Disk = LibraryFileDisk;
using Track = LibraryFileTrack;

// The track length packs minutes, seconds and frames from the lowest byte up: 0x03 is 3, 0x14 is
// 20 and 0x0A is 10, giving 3:20'10.
const Disk kExampleDisk{"0012-ABCD", "Disk \xB9 0012-ABCD", {{"Intro", 0x000A1403}}};

TEST(LibraryFile, WorkedExampleReadsAndWritesByteForByte) {
  // 13 signature, 4 disk count, 1+9 identity, 1+16 name, 4 track count, 1+5 track name and 4
  // length make 58. A miscounted fixture stops the test here, before the reader is blamed.
  ASSERT_EQ(kWorkedExample.size(), 58u);
  const LibraryFileContent content = parseLibrary(kWorkedExample);
  EXPECT_EQ(content.error, LibraryReadError::None);
  ASSERT_EQ(content.disks.size(), 1u);
  EXPECT_EQ(content.disks[0], kExampleDisk);
  EXPECT_EQ(serializeLibrary({kExampleDisk}), kWorkedExample);
}

// 13 bytes of signature and 4 of a zero count; a library without disks is still a complete file.
TEST(LibraryFile, EmptyLibraryIsSeventeenBytes) {
  const std::string bytes = serializeLibrary({});
  EXPECT_EQ(bytes, FileBytes().signature().int32(0).str());
  const LibraryFileContent content = parseLibrary(bytes);
  EXPECT_EQ(content.error, LibraryReadError::None);
  EXPECT_TRUE(content.disks.empty());
}

// The length byte has to say 127 as well, not 200, or a reader would take the fields that follow
// for part of the name.
TEST(LibraryFile, WriterCutsTextsTo127Bytes) {
  const std::string longName(200, 'n');
  const std::string bytes = serializeLibrary({{"0012-ABCD", longName, {{longName, 7}}}});
  const std::string cut(127, 'n');
  EXPECT_EQ(bytes,
            FileBytes().signature().int32(1).text("0012-ABCD").text(cut).int32(1).text(cut).int32(7).str());
  EXPECT_EQ(parseLibrary(bytes).disks[0].name, cut);
}

// The length byte 200 has to be taken as unsigned; as a signed char it would be -56. The reader
// must also step over the 73 bytes it does not keep, or the next field would start in the middle
// of the text.
TEST(LibraryFile, ReaderKeeps127OfALongerTextAndGoesOn) {
  const std::string field(200, 'x');
  const std::string bytes = FileBytes()
                                .signature()
                                .int32(2)
                                .text("A")
                                .text(field)
                                .int32(1)
                                .text(field)
                                .int32(5)
                                .text("B")
                                .text("second")
                                .int32(0);
  const LibraryFileContent content = parseLibrary(bytes);
  EXPECT_EQ(content.error, LibraryReadError::None);
  ASSERT_EQ(content.disks.size(), 2u);
  EXPECT_EQ(content.disks[0].name, std::string(127, 'x'));
  EXPECT_EQ(content.disks[0].tracks, (std::vector<Track>{{std::string(127, 'x'), 5}}));
  // The second disk comes out right only if both long texts before it were consumed to their real
  // end.
  EXPECT_EQ(content.disks[1], (Disk{"B", "second", {}}));
}

// The identity has a shorter limit than names: of these 11 characters the last, F, is dropped.
TEST(LibraryFile, IdentityKeepsItsFirstTenCharacters) {
  const std::string bytes = FileBytes().signature().int32(1).text("0012-ABCDEF").text("n").int32(0);
  EXPECT_EQ(parseLibrary(bytes).disks.at(0).diskId, "0012-ABCDE");
}

TEST(LibraryFile, CountsOfZeroOrBelowReadNothing) {
  // INT32_MIN is included because negating it overflows, so a reader cannot handle negative counts
  // by turning them positive.
  for (int32_t count : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(count);
    // The temporary FileBytes lives until the end of this statement, so the bytes stay valid for
    // the whole call.
    const LibraryFileContent none = parseLibrary(FileBytes().signature().int32(count));
    EXPECT_EQ(none.error, LibraryReadError::None);
    EXPECT_TRUE(none.disks.empty());
    // A disk whose track count is not positive has no tracks; the next disk follows at once.
    const std::string bytes =
        FileBytes().signature().int32(2).text("A").text("a").int32(count).text("B").text("b").int32(0);
    const LibraryFileContent two = parseLibrary(bytes);
    EXPECT_EQ(two.error, LibraryReadError::None);
    EXPECT_EQ(two.disks, (std::vector<Disk>{{"A", "a", {}}, {"B", "b", {}}}));
  }
}

// Bytes left over after the last counted record make the format wrong, yet the disks already read
// are still returned. A count of -1 is accepted as an empty library when nothing follows it and
// rejected when a record does.
TEST(LibraryFile, AFileMustEndWhereItsCountsSay) {
  // A bare 14-byte disk record without signature or count, so the cases can repeat it under
  // whichever count they need.
  const std::string disk = FileBytes().text("A").text("a").int32(1).text("t").int32(7);
  const struct {
    std::string bytes;
    LibraryReadError error;
    size_t disks;
  } cases[] = {
      {FileBytes().signature().int32(1).raw(disk), LibraryReadError::None, 1},
      {FileBytes().signature().int32(-1), LibraryReadError::None, 0},
      {FileBytes().signature().int32(1).raw(disk).raw(disk), LibraryReadError::WrongFormat, 1},
      {FileBytes().signature().int32(0).raw(disk), LibraryReadError::WrongFormat, 0},
      {FileBytes().signature().int32(-1).raw(disk), LibraryReadError::WrongFormat, 0},
      {FileBytes().signature().int32(1).raw(disk).raw("x"), LibraryReadError::WrongFormat, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    const LibraryFileContent content = parseLibrary(c.bytes);
    EXPECT_EQ(content.error, c.error);
    EXPECT_EQ(content.disks.size(), c.disks);
  }
}

// Counts come from the file and cannot be used to reserve memory up front; the reader has to go
// record by record and stop where the bytes end.
TEST(LibraryFile, HugeCountsInAShortFileEndAtTheFileEnd) {
  // The "a" of "abc" is read as a length byte of 97 with two bytes behind it, so not even the
  // identity is complete and no disk is kept.
  const LibraryFileContent disks = parseLibrary(FileBytes().signature().int32(2'000'000'000).raw("abc"));
  EXPECT_EQ(disks.error, LibraryReadError::StreamRead);
  EXPECT_TRUE(disks.disks.empty());
  // One whole track follows the huge count and is kept although the file ends right after it.
  const LibraryFileContent tracks =
      parseLibrary(FileBytes().signature().int32(1).text("A").text("a").int32(INT32_MAX).text("t").int32(1));
  EXPECT_EQ(tracks.error, LibraryReadError::StreamRead);
  EXPECT_EQ(tracks.disks, (std::vector<Disk>{{"A", "a", {{"t", 1}}}}));
}

// Every cut of a two-disk file: what was read whole stays, a disk counts from its name on, a track
// only with its length.
TEST(LibraryFile, FileCutAnywhereKeepsWhatWasReadWhole) {
  // All names differ in content and most in length, so a boundary that is off by one gives a
  // visibly different result.
  const std::vector<Disk> full = {{"0012-ABCD", "First", {{"one", 0x010203}, {"two", 0x020304}}},
                                  {"0034-EF01", "Second", {{"three", 0x030405}, {"four", 0x040506}}}};
  // End offsets of each disk's name and of each of its tracks, counted by hand from the layout.
  struct Ends {
    // Offset just past the name, the point from which a cut file already yields the disk.
    size_t name;
    std::vector<size_t> tracks;
  };
  std::vector<Ends> ends;
  // The signature and the disk count, 17 bytes, precede the first disk.
  size_t at = 13 + 4;
  for (const Disk& d : full) {
    Ends e;
    // Each text costs one length byte more than its size: 17+1+9+1+5 puts the end of the first
    // disk's name at 33.
    at += 1 + d.diskId.size() + 1 + d.name.size();
    e.name = at;
    // Steps over the track count. A cut inside it, at 34 for example, still yields the disk,
    // without tracks.
    at += 4;
    // The first disk's tracks end at 45 and 53, so a cut at 44 has no track and a cut at 45 has
    // "one".
    for (const Track& t : d.tracks) e.tracks.push_back(at += 1 + t.name.size() + 4);
    ends.push_back(e);
  }
  const std::string bytes = serializeLibrary(full);
  // Ties the hand count to the writer: both have to arrive at 93 bytes before the offsets can
  // serve as expectations.
  ASSERT_EQ(bytes.size(), at);
  EXPECT_EQ(parseLibrary(bytes).disks, full);

  // The full size is left out, so every prefix is incomplete. Even the cut at 53, exactly between
  // the two disks, is an error because the count promised a second one.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::vector<Disk> expected;
    for (size_t d = 0; d < full.size(); ++d) {
      if (ends[d].name > cut) break;
      expected.push_back({full[d].diskId, full[d].name, {}});
      // The offsets rise, so the first track that ends beyond the cut also ends the list.
      for (size_t t = 0; t < full[d].tracks.size() && ends[d].tracks[t] <= cut; ++t) {
        expected.back().tracks.push_back(full[d].tracks[t]);
      }
    }
    const LibraryFileContent content = parseLibrary(std::string_view(bytes).substr(0, cut));
    EXPECT_EQ(content.error, LibraryReadError::StreamRead);
    EXPECT_EQ(content.disks, expected);
  }
}

TEST(LibraryFile, ForeignSignatureIsWrongFormat) {
  std::string firstByte = kWorkedExample;
  firstByte[0] = 'k';
  std::string endMark = kWorkedExample;
  // Index 12 is the last signature byte, the 0x1A mark; it counts as much as the letters before
  // it.
  endMark[12] = '\0';
  // Thirteen zeros are long enough to be judged as a signature, so they are a wrong format and not
  // a short read.
  for (const std::string& bytes : {firstByte, endMark, std::string(13, '\0')}) {
    const LibraryFileContent content = parseLibrary(bytes);
    EXPECT_EQ(content.error, LibraryReadError::WrongFormat);
    EXPECT_TRUE(content.disks.empty());
  }
  EXPECT_EQ(libraryReadErrorText(LibraryReadError::WrongFormat), "Wrong file format");
}

// Below 13 bytes the content makes no difference: a true beginning of the signature and a row of Z
// give the same error.
TEST(LibraryFile, UpToTwelveBytesIsAStreamReadErrorNotAWrongFormat) {
  for (size_t size = 0; size <= 12; ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ(parseLibrary(kWorkedExample.substr(0, size)).error, LibraryReadError::StreamRead);
    EXPECT_EQ(parseLibrary(std::string(size, 'Z')).error, LibraryReadError::StreamRead);
  }
  EXPECT_EQ(libraryReadErrorText(LibraryReadError::StreamRead), "Stream read error");
}

// Neither side merges or drops records with equal identities. Order counts too, since the bytes
// have to come back the same.
TEST(LibraryFile, DuplicateIdentitiesAreReadAndWrittenAsTheyAre) {
  const std::string bytes = FileBytes()
                                .signature()
                                .int32(2)
                                .text("0012-ABCD")
                                .text("first")
                                .int32(0)
                                .text("0012-ABCD")
                                .text("second")
                                .int32(1)
                                .text("t")
                                .int32(9);
  const LibraryFileContent content = parseLibrary(bytes);
  EXPECT_EQ(content.disks,
            (std::vector<Disk>{{"0012-ABCD", "first", {}}, {"0012-ABCD", "second", {{"t", 9}}}}));
  EXPECT_EQ(serializeLibrary(content.disks), bytes);
}

}  // namespace
}  // namespace korbix::test
