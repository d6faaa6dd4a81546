// libFuzzer target: the set file reader on arbitrary bytes. It must not crash or hang, must hand on
// only complete records, must never hold more than one record whatever the count field says, and
// takes a file as whole only when it ends right after its counted records.

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "library/code_page.h"
#include "set/set_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  size_t records = 0;
  size_t recordBytes = 0;
  const korbix::SetFileStatus status = korbix::readSetFile(in, [&](const korbix::SetFileRecord& r) {
    ++records;
    recordBytes += korbix::kSetRecordFixedSize + static_cast<size_t>(r.trackName.size());
    (void)korbix::CodePage::windows1251().decode(
        std::string_view(r.trackName.constData(), static_cast<size_t>(r.trackName.size())));
  });
  // Every record handed on was read in full from the input.
  if (records > 0 && korbix::kSetHeaderSize + recordBytes > size) std::abort();
  if (status == korbix::SetFileStatus::Ok && size < static_cast<size_t>(korbix::kSetHeaderSize)) std::abort();
  // A file taken as whole ends right after its counted records: else a save would write it shorter.
  if (status == korbix::SetFileStatus::Ok && korbix::kSetHeaderSize + recordBytes != size) std::abort();
  return 0;
}
