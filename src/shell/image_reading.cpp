#include "shell/image_reading.h"

#include "discs/sheet_text.h"
#include "library/code_page.h"

namespace korbix {

void readSheetsInCodePageOf(const CodePage& library) {
  if (!library.singleByte()) {
    setSheetCodePage(windows1252ToUtf8);
    return;
  }
  setSheetCodePage([&library](std::string_view bytes) { return library.decode(bytes).toStdString(); });
}

}  // namespace korbix
