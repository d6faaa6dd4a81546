// Library files come from anywhere (copied from another machine, damaged, made by hand): any bytes
// must load without a crash or a hang, with memory in proportion to the file's size whatever its
// counts say, and whatever loads must write and read back to the same library; a file taken as
// whole must end where its counts say.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "library/library_file.h"

namespace {

// Every record costs the file at least this many bytes: the track record an empty name and its
// length, the disk record an empty identity, an empty name and its track count.
constexpr size_t kMinTrackRecord = 5;
constexpr size_t kMinDiskRecord = 6;

/// Counts what the reader hands over and checks that no hint asks for more than the bytes can hold.
class CheckingSink final : public korbix::LibrarySink {
 public:
  explicit CheckingSink(size_t size) : size_(size) {}
  void disk(std::string_view diskId, std::string_view name) override {
    if (diskId.size() > korbix::kLibraryMaxDiskId || name.size() > korbix::kLibraryMaxText) __builtin_trap();
    ++disks_;
  }
  void tracksFollow(size_t atMost) override {
    if (disks_ == 0 || atMost * kMinTrackRecord > size_) __builtin_trap();
  }
  void track(std::string_view name, uint32_t) override {
    if (disks_ == 0 || name.size() > korbix::kLibraryMaxText) __builtin_trap();
    ++tracks_;
  }
  void checkTotals() const {
    if (disks_ * kMinDiskRecord + tracks_ * kMinTrackRecord > size_) __builtin_trap();
  }

 private:
  size_t size_;
  size_t disks_ = 0;
  size_t tracks_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckingSink sink(size);
  const korbix::LibraryReadError error = korbix::readLibraryBytes(bytes, sink);
  sink.checkTotals();

  const korbix::LibraryFileContent content = korbix::parseLibrary(bytes);
  if (content.error != error) __builtin_trap();
  // A file taken as whole holds exactly the disks its count announces (none for a count of 0 or
  // below, and then nothing after the header): else the save at exit would write it shorter.
  if (error == korbix::LibraryReadError::None) {
    const auto count =
        static_cast<int32_t>(static_cast<uint32_t>(data[13]) | static_cast<uint32_t>(data[14]) << 8 |
                             static_cast<uint32_t>(data[15]) << 16 | static_cast<uint32_t>(data[16]) << 24);
    if (count <= 0 && (size != 17 || !content.disks.empty())) __builtin_trap();
    if (count > 0 && content.disks.size() != static_cast<size_t>(count)) __builtin_trap();
  }
  // What was loaded is what the exit writes; reading that back must give the same library.
  const std::string written = korbix::serializeLibrary(content.disks);
  const korbix::LibraryFileContent again = korbix::parseLibrary(written);
  if (again.error != korbix::LibraryReadError::None || again.disks != content.disks) __builtin_trap();
  return 0;
}
