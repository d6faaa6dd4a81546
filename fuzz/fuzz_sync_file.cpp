// libFuzzer target: the sync file beside a set file, on arbitrary bytes. It must not crash or hang;
// what it takes it must write back as the same text, and every mark it takes must stand on an
// entry of the set the file counts, in order.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "set/sync_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const std::optional<korbix::SetSyncData> read = korbix::parseSyncFile(text, why);
  if (!read) {
    if (why.empty()) std::abort();  // a file ignored must say why
    return 0;
  }
  int last = -1;
  for (const korbix::SetSyncData::Mark& mark : read->marks) {
    if (mark.index <= last || mark.index >= read->entryCount) std::abort();
    last = mark.index;
  }
  // What was taken reads back the same from the text it writes.
  std::string again;
  const std::optional<korbix::SetSyncData> reread = korbix::parseSyncFile(korbix::syncFileText(*read), again);
  if (!reread || !(*reread == *read)) std::abort();
  return 0;
}
