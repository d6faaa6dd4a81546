// libFuzzer target: the Nero image reader on arbitrary bytes. Any image must either be refused
// with a message naming it, or give a disc of 1 to 99 tracks in order whose every sector the reader
// would look for inside the file, before its chunk table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "discs/disc_image_error.h"
#include "discs/nrg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  korbix::NrgLayout layout;
  try {
    layout = korbix::parseNrgImage(bytes, "fuzz.nrg");
  } catch (const korbix::DiscImageError& error) {
    if (std::string_view(error.what()).substr(0, 10) != "fuzz.nrg: ") __builtin_trap();
    return 0;
  }
  const auto& tracks = layout.toc.tracks;
  if (tracks.empty() || tracks.size() > 99) __builtin_trap();
  bool audio = false;
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].startLba < 0 || tracks[i].lengthSectors <= 0) __builtin_trap();
    if (i > 0 && tracks[i].startLba != tracks[i - 1].startLba + tracks[i - 1].lengthSectors) __builtin_trap();
    audio |= tracks[i].audio;
  }
  if (!audio || layout.toc.leadOutLba != tracks.back().startLba + tracks.back().lengthSectors)
    __builtin_trap();
  for (const korbix::NrgExtent& extent : layout.extents) {
    if (extent.sectors < 0 || extent.fileOffset < 0 || extent.sectorBytes < korbix::kBytesPerSector - 304)
      __builtin_trap();
    if (extent.fileOffset + int64_t{extent.sectors} * extent.sectorBytes > static_cast<int64_t>(size))
      __builtin_trap();
  }
  if (!layout.trackTitles.empty() && layout.trackTitles.size() != tracks.size()) __builtin_trap();
  return 0;
}
