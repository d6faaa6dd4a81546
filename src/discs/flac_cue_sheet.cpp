/*
 * Finds the track layout inside a FLAC file and turns it into a CueSheet whose one file is the
 * FLAC file itself. embeddedCueSheet() opens the file and lets readBlocks() walk the metadata
 * blocks, then tries the tag's text before the binary block. Both parsers work on bytes already in
 * memory. They check lengths before each read, because the counts and offsets come from the file.
 */
#include "discs/flac_cue_sheet.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>

#include "discs/disc_image_error.h"
#include "runtime/regular_file.h"

namespace korbix {

namespace {

constexpr int kVorbisCommentBlock = 4;
constexpr int kCueSheetBlock = 5;
constexpr size_t kCueSheetHeaderBytes = 128 + 8 + 259 + 1;  // catalogue, lead-in, flags, track count
constexpr size_t kCueTrackBytes = 8 + 1 + 12 + 14 + 1;      // offset, number, ISRC, flags, index count
constexpr size_t kCueIndexBytes = 12;
constexpr int kCdLeadOut = 170;
constexpr int kOtherLeadOut = 255;
// Pictures and padding can be large; the blocks read here are small in any real file.
constexpr uint32_t kMaxBlockBytes = 4u << 20;
constexpr int kMaxBlocks = 1000;

uint64_t bigEndian(std::string_view bytes, size_t at, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

uint32_t littleEndian32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

[[noreturn]] void fail(const std::string& name, const std::string& reason) {
  throw DiscImageError(name + ": the embedded cue sheet " + reason);
}

// Turns a sample position into a sector number. With 588 samples to a sector, sample 1176 is
// sector 2, while 1000 lies inside a sector and is refused rather than rounded.
int64_t sectorsOf(uint64_t samples, const std::string& name) {
  if (samples % kSamplesPerSector != 0)
    fail(name, "places a track at sample " + std::to_string(samples) + ", not on a CD sector");
  return static_cast<int64_t>(samples / kSamplesPerSector);
}

/// The VORBIS_COMMENT and CUESHEET blocks of a FLAC file; false when it is no FLAC file.
bool readBlocks(int fd, std::string& comment, std::string& cueSheet) {
  // Ten bytes hold a whole ID3v2 header, whose last four bytes are the tag size; the FLAC marker
  // needs just the first four.
  char head[10];
  int64_t at = 0;
  if (!readFullyAt(fd, 0, sizeof head, head)) return false;
  // Some taggers put an ID3v2 tag before the stream; its size is in 7-bit bytes.
  if (std::string_view(head, 3) == "ID3") {
    int64_t tagBytes = 0;
    // Each byte adds seven bits: size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the stream
    // starts at 10 + 257 = 267.
    for (int i = 6; i < 10; ++i) tagBytes = tagBytes * 128 + (static_cast<uint8_t>(head[i]) & 0x7F);
    at = 10 + tagBytes;
    if (!readFullyAt(fd, at, 4, head)) return false;
  }
  if (std::string_view(head, 4) != "fLaC") return false;
  at += 4;
  for (int blocks = 0; blocks < kMaxBlocks; ++blocks) {
    char header[4];
    // A block chain that breaks off still counts as FLAC; the blocks found so far are used.
    if (!readFullyAt(fd, at, sizeof header, header)) return true;
    const std::string_view bytes(header, sizeof header);
    const bool last = (static_cast<uint8_t>(header[0]) & 0x80) != 0;
    const int type = static_cast<uint8_t>(header[0]) & 0x7F;
    const auto size = static_cast<uint32_t>(bigEndian(bytes, 1, 3));
    std::string* into = type == kVorbisCommentBlock ? &comment : type == kCueSheetBlock ? &cueSheet : nullptr;
    // The first non-empty block of a kind wins. A short read clears the string again, so half a
    // block never reaches the parsers.
    if (into && into->empty() && size <= kMaxBlockBytes) {
      into->resize(size);
      if (!readFullyAt(fd, at + 4, size, into->data())) into->clear();
    }
    // The step covers the four header bytes and the payload, whether or not the payload was read.
    at += 4 + int64_t{size};
    if (last) break;
  }
  return true;
}

}  // namespace

// Walks the track records, each followed by its index records. `at` never passes the end of the
// block, so the subtractions from block.size() below cannot wrap.
CueSheet cueSheetOfFlacBlock(std::string_view block, const std::string& name) {
  if (block.size() < kCueSheetHeaderBytes) fail(name, "is cut short");
  const size_t trackCount = static_cast<uint8_t>(block[kCueSheetHeaderBytes - 1]);
  CueSheet sheet;
  sheet.files.push_back(CueFile{name, "FLAC", CueFileKind::Decoded, kBytesPerSector, 0});
  size_t at = kCueSheetHeaderBytes;
  bool leadOut = false;
  for (size_t t = 0; t < trackCount; ++t) {
    if (block.size() - at < kCueTrackBytes) fail(name, "is cut short in track " + std::to_string(t + 1));
    const uint64_t offset = bigEndian(block, at, 8);
    const int number = static_cast<uint8_t>(block[at + 8]);
    const bool audio = (static_cast<uint8_t>(block[at + 21]) & 0x80) == 0;
    const size_t indexCount = static_cast<uint8_t>(block[at + kCueTrackBytes - 1]);
    at += kCueTrackBytes;
    // The lead-out ends the list; records after it are not looked at. A list that runs out without
    // one is refused after the loop.
    if (number == kCdLeadOut || number == kOtherLeadOut) {
      leadOut = true;
      break;
    }
    if (number < 1 || number > 99) fail(name, "has a track numbered " + std::to_string(number));
    if (sheet.tracks.size() == 99) fail(name, "has more than 99 tracks");
    CueTrack track;
    track.number = number;
    track.mode = audio ? "AUDIO" : "MODE1/2352";
    track.audio = audio;
    for (size_t i = 0; i < indexCount; ++i) {
      if (block.size() - at < kCueIndexBytes) fail(name, "is cut short in track " + std::to_string(number));
      const uint64_t indexOffset = bigEndian(block, at, 8);
      const int indexNumber = static_cast<uint8_t>(block[at + 8]);
      at += kCueIndexBytes;
      // Index numbers must rise strictly within a track, which also rules out duplicates. The
      // first may be 0 or 1, but index 1 has to be there by the end.
      if (indexNumber > 99 || (!track.indexes.empty() && indexNumber <= track.indexes.back().number))
        fail(name, "has index " + std::to_string(indexNumber) + " of track " + std::to_string(number) +
                       " out of order");
      // Tested before the addition, since an unsigned sum would wrap to a small, plausible
      // position.
      if (offset > UINT64_MAX - indexOffset) fail(name, "places an index beyond any disc");
      // Index offsets count from the track's own offset: a track at 588000 with an index at 1176
      // gives sample 589176, sector 1002.
      const int64_t sector = sectorsOf(offset + indexOffset, name);
      if (sector > INT32_MAX) fail(name, "places an index beyond any disc");
      track.indexes.push_back(CueIndex{indexNumber, 0, static_cast<int32_t>(sector), 0});
    }
    const bool hasIndex1 = std::any_of(track.indexes.begin(), track.indexes.end(),
                                       [](const CueIndex& index) { return index.number == 1; });
    if (!hasIndex1) fail(name, "has no index 01 in track " + std::to_string(number));
    sheet.tracks.push_back(std::move(track));
  }
  if (!leadOut) fail(name, "has no lead-out");
  if (sheet.tracks.empty()) fail(name, "has no track");
  return sheet;
}

std::optional<CueSheet> cueSheetOfVorbisComment(std::string_view block, const std::string& name) {
  if (block.size() < 8) return std::nullopt;
  size_t at = 4 + size_t{littleEndian32(block, 0)};  // the vendor string
  // The block has at least 8 bytes here, so size() - 4 cannot wrap, and the comment count fits
  // behind the vendor string.
  if (at > block.size() - 4) return std::nullopt;
  const uint32_t count = littleEndian32(block, at);
  at += 4;
  for (uint32_t i = 0; i < count && block.size() - at >= 4; ++i) {
    const uint32_t length = littleEndian32(block, at);
    at += 4;
    if (length > block.size() - at) return std::nullopt;
    const std::string_view comment = block.substr(at, length);
    at += length;
    const size_t equals = comment.find('=');
    // "CUESHEET" has eight letters, so other keys are passed over before a copy is made. Keys
    // match in either case.
    if (equals != 8) continue;
    std::string key(comment.substr(0, equals));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (key != "CUESHEET") continue;
    CueSheet sheet = parseCueSheet(comment.substr(equals + 1), name + ": its CUESHEET tag");
    // One FLAC file can stand for just one FILE entry. The name in the text is then replaced,
    // because it may still be that of the file the disc was ripped to.
    if (sheet.files.size() != 1) fail(name, "in its CUESHEET tag names more than one file");
    sheet.files[0].name = name;
    sheet.files[0].kind = CueFileKind::Decoded;
    return sheet;
  }
  return std::nullopt;
}

std::optional<CueSheet> embeddedCueSheet(const std::string& path) {
  std::string error;
  const int fd = openRegularFile(path, error);
  if (fd < 0) return std::nullopt;  // the audio file's own open says why
  std::string comment, block;
  const bool flac = readBlocks(fd, comment, block);
  ::close(fd);
  if (!flac) return std::nullopt;
  // A malformed tag throws here and does not fall back to the block. Without a comment block the
  // string is empty, which gives nullopt.
  if (auto tagged = cueSheetOfVorbisComment(comment, path)) return tagged;
  if (!block.empty()) return cueSheetOfFlacBlock(block, path);
  return std::nullopt;
}

}  // namespace korbix
