#pragma once

// The library file's bytes, and nothing else: no files, no code pages, no widgets.
//
// Layout (all integers little-endian signed 32-bit; a text is one length byte and that many bytes):
//   13 bytes   "KORBIX-CDLIB" and 0x1A
//   4          disk count D, then D disk records:
//                text identity, text disk name, 4 track count T, then T track records:
//                  text track name, 4 track length (packed MSF)

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korbix {

inline constexpr std::string_view kLibrarySignature{"KORBIX-CDLIB\x1A", 13};
/// The writer cuts every text to this many bytes and the reader keeps no more of one.
inline constexpr size_t kLibraryMaxText = 127;
/// A disk identity keeps at most this many characters.
inline constexpr size_t kLibraryMaxDiskId = 10;

enum class LibraryReadError {
  None,
  /// The first 13 bytes are not the signature, or bytes follow the records the counts announce.
  WrongFormat,
  /// The bytes end inside a field.
  StreamRead,
};

/// "Wrong file format", "Stream read error"; empty for None.
QString libraryReadErrorText(LibraryReadError error);

/// Receives the records in file order while the bytes are read. The views point into the bytes
/// being read and are only valid during the call.
class LibrarySink {
 public:
  virtual ~LibrarySink() = default;
  /// A disk whose identity (already cut to 10 bytes) and name were read whole; its tracks follow.
  virtual void disk(std::string_view diskId, std::string_view name) = 0;
  /// How many tracks of the last disk can follow at most: its track count, bounded by what the
  /// bytes left can hold, so that it may size a buffer without trusting the count.
  virtual void tracksFollow(size_t atMost) { (void)atMost; }
  /// A track of the last disk, name and length read whole.
  virtual void track(std::string_view name, uint32_t lengthMsf) = 0;
};

/// Reads a library file's bytes into `sink`, stopping at the first fault. The file must end exactly
/// after the records its counts announce (after the header when the disk count is 0 or below). Whatever was
/// read whole before the fault has reached the sink. Never reads outside `bytes` and does work in proportion
/// to the size of `bytes`, whatever the counts in them say.
///
/// A text longer than 127 bytes (no file this program writes has one) keeps its first 127 and the
/// reading goes on after the whole field.
LibraryReadError readLibraryBytes(std::string_view bytes, LibrarySink& sink);

/// Builds a library file's bytes, record by record. The caller gives each disk's track count and
/// then exactly that many tracks.
class LibraryWriter {
 public:
  explicit LibraryWriter(int32_t diskCount, size_t expectedBytes = 0);
  /// Texts longer than 127 bytes are cut to their first 127.
  void disk(std::string_view diskId, std::string_view name, int32_t trackCount);
  void track(std::string_view name, uint32_t lengthMsf);
  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }

 private:
  void text(std::string_view text);
  void int32(uint32_t value);
  std::string bytes_;
};

// ---- the whole file as plain records: for tests, tools and the fuzzer

struct LibraryFileTrack {
  std::string name;
  uint32_t lengthMsf = 0;
  bool operator==(const LibraryFileTrack&) const = default;
};

struct LibraryFileDisk {
  std::string diskId;
  std::string name;
  std::vector<LibraryFileTrack> tracks;
  bool operator==(const LibraryFileDisk&) const = default;
};

struct LibraryFileContent {
  std::vector<LibraryFileDisk> disks;
  LibraryReadError error = LibraryReadError::None;
};

LibraryFileContent parseLibrary(std::string_view bytes);
std::string serializeLibrary(const std::vector<LibraryFileDisk>& disks);

}  // namespace korbix
