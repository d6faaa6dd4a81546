#include "library/library_file.h"

#include <QCoreApplication>

#include <algorithm>

namespace korbix {

namespace {

// The smallest track record: an empty name (its length byte) and the length.
constexpr size_t kMinTrackRecord = 1 + 4;

/// Reads fields from the front of the bytes; a read past the end fails and leaves nothing read.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : rest_(bytes) {}

  bool bytes(size_t count, std::string_view& out) {
    if (rest_.size() < count) return false;
    out = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return true;
  }

  bool int32(int32_t& out) {
    std::string_view raw;
    if (!bytes(4, raw)) return false;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(raw[i]);
    out = static_cast<int32_t>(value);
    return true;
  }

  size_t remaining() const { return rest_.size(); }

  /// A length byte and that many bytes, of which at most `keep` are given back.
  bool text(size_t keep, std::string_view& out) {
    std::string_view length;
    if (!bytes(1, length)) return false;
    if (!bytes(static_cast<uint8_t>(length[0]), out)) return false;
    out = out.substr(0, keep);
    return true;
  }

 private:
  std::string_view rest_;
};

class ContentSink final : public LibrarySink {
 public:
  explicit ContentSink(std::vector<LibraryFileDisk>& disks) : disks_(disks) {}
  void disk(std::string_view diskId, std::string_view name) override {
    disks_.push_back({std::string(diskId), std::string(name), {}});
  }
  void tracksFollow(size_t atMost) override { disks_.back().tracks.reserve(atMost); }
  void track(std::string_view name, uint32_t lengthMsf) override {
    disks_.back().tracks.push_back({std::string(name), lengthMsf});
  }

 private:
  std::vector<LibraryFileDisk>& disks_;
};

}  // namespace

QString libraryReadErrorText(LibraryReadError error) {
  switch (error) {
    case LibraryReadError::None:
      return {};
    case LibraryReadError::WrongFormat:
      return QCoreApplication::translate("korbix::LibraryTab", "Wrong file format");
    case LibraryReadError::StreamRead:
      return QCoreApplication::translate("korbix::LibraryTab", "Stream read error");
  }
  return {};
}

LibraryReadError readLibraryBytes(std::string_view bytes, LibrarySink& sink) {
  ByteReader in(bytes);
  std::string_view signature;
  if (!in.bytes(kLibrarySignature.size(), signature)) return LibraryReadError::StreamRead;
  if (signature != kLibrarySignature) return LibraryReadError::WrongFormat;
  // The counts only bound the loops: every pass consumes bytes or fails, so a huge count in a short
  // file ends at the file's end, and nothing is ever sized from a count.
  int32_t diskCount = 0;
  if (!in.int32(diskCount)) return LibraryReadError::StreamRead;
  for (; diskCount > 0; --diskCount) {
    std::string_view diskId;
    std::string_view name;
    if (!in.text(kLibraryMaxDiskId, diskId) || !in.text(kLibraryMaxText, name))
      return LibraryReadError::StreamRead;
    // The disk belongs to the library as soon as its name is read, before its tracks.
    sink.disk(diskId, name);
    int32_t trackCount = 0;
    if (!in.int32(trackCount)) return LibraryReadError::StreamRead;
    if (trackCount > 0)
      sink.tracksFollow(std::min(static_cast<size_t>(trackCount), in.remaining() / kMinTrackRecord));
    for (; trackCount > 0; --trackCount) {
      std::string_view trackName;
      int32_t length = 0;
      if (!in.text(kLibraryMaxText, trackName) || !in.int32(length)) return LibraryReadError::StreamRead;
      sink.track(trackName, static_cast<uint32_t>(length));
    }
  }
  // Bytes the counts do not account for are records the file holds but its count leaves out (or a
  // negative count in front of records): a file that is taken as whole would be written back
  // without them.
  if (in.remaining() > 0) return LibraryReadError::WrongFormat;
  return LibraryReadError::None;
}

LibraryWriter::LibraryWriter(int32_t diskCount, size_t expectedBytes) {
  bytes_.reserve(kLibrarySignature.size() + 4 + expectedBytes);
  bytes_.append(kLibrarySignature);
  int32(static_cast<uint32_t>(diskCount));
}

void LibraryWriter::disk(std::string_view diskId, std::string_view name, int32_t trackCount) {
  text(diskId);
  text(name);
  int32(static_cast<uint32_t>(trackCount));
}

void LibraryWriter::track(std::string_view name, uint32_t lengthMsf) {
  text(name);
  int32(lengthMsf);
}

void LibraryWriter::text(std::string_view text) {
  text = text.substr(0, kLibraryMaxText);
  const char length = static_cast<char>(text.size());
  bytes_.append(&length, 1).append(text);
}

void LibraryWriter::int32(uint32_t value) {
  const char le[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                      static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
  bytes_.append(le, 4);
}

LibraryFileContent parseLibrary(std::string_view bytes) {
  LibraryFileContent content;
  ContentSink sink(content.disks);
  content.error = readLibraryBytes(bytes, sink);
  return content;
}

std::string serializeLibrary(const std::vector<LibraryFileDisk>& disks) {
  LibraryWriter writer(static_cast<int32_t>(disks.size()));
  for (const LibraryFileDisk& disk : disks) {
    writer.disk(disk.diskId, disk.name, static_cast<int32_t>(disk.tracks.size()));
    for (const LibraryFileTrack& track : disk.tracks) writer.track(track.name, track.lengthMsf);
  }
  return writer.take();
}

}  // namespace korbix
