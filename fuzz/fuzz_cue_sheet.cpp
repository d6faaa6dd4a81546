// Cue sheets come from anywhere, in any encoding: any bytes must either parse and lay out, or be refused with
// a DiscImageError, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "discs/cue_sheet.h"
#include "discs/disc_image_error.h"
#include "discs/sheet_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const korbix::CueSheet sheet =
        korbix::parseCueSheet(korbix::sheetTextToUtf8(text, korbix::windows1252ToUtf8), "fuzz.cue");
    // File lengths taken from the input, so that the layout sees short, empty and long files.
    std::vector<int64_t> sectors;
    for (size_t i = 0; i < sheet.files.size(); ++i)
      sectors.push_back(size == 0 ? 0 : static_cast<int64_t>(data[i % size]) * 997 % 400000);
    const korbix::CueLayout layout = korbix::layoutCueSheet(sheet, sectors, "fuzz.cue");
    int64_t at = 0;
    for (const korbix::CueSegment& segment : layout.segments) {
      if (segment.startSample != at || segment.samples <= 0) __builtin_trap();
      at += segment.samples;
    }
    if (at != int64_t{layout.toc.leadOutLba} * korbix::kSamplesPerSector) __builtin_trap();
  } catch (const korbix::DiscImageError&) {
  }
  return 0;
}
