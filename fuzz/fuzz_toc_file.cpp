// libFuzzer target: the TOC file reader on arbitrary text. Any text must either be refused with a
// message naming the file, or lay out as a disc of 1 to 99 tracks in order whose segments cover it
// without a gap and read only samples inside their files.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "discs/disc_image_error.h"
#include "discs/toc_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const korbix::TocSheet sheet = korbix::parseTocFile(text, "fuzz.toc");
    // File lengths taken from the input, so that the layout sees short, empty and long files.
    std::vector<int64_t> samples;
    for (size_t i = 0; i < sheet.files.size(); ++i)
      samples.push_back(size == 0 ? 0 : static_cast<int64_t>(data[i % size]) * 997 % 400000 * 589);
    const korbix::CueLayout layout = korbix::layoutTocSheet(sheet, samples, "fuzz.toc");
    const auto& tracks = layout.toc.tracks;
    if (tracks.empty() || tracks.size() > 99) __builtin_trap();
    for (size_t i = 0; i < tracks.size(); ++i) {
      if (tracks[i].lengthSectors <= 0) __builtin_trap();
      if (i > 0 && tracks[i].startLba != tracks[i - 1].startLba + tracks[i - 1].lengthSectors)
        __builtin_trap();
    }
    int64_t at = 0;
    for (const korbix::CueSegment& segment : layout.segments) {
      if (segment.startSample != at || segment.samples <= 0) __builtin_trap();
      if (segment.file >= 0) {
        const auto file = static_cast<size_t>(segment.file);
        if (file >= samples.size() || segment.fileSample + segment.samples > samples[file]) __builtin_trap();
      }
      at += segment.samples;
    }
    if (at != int64_t{layout.toc.leadOutLba} * korbix::kSamplesPerSector) __builtin_trap();
  } catch (const korbix::DiscImageError& error) {
    if (std::string_view(error.what()).substr(0, 10) != "fuzz.toc: ") __builtin_trap();
  }
  return 0;
}
