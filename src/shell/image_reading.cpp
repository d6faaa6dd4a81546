#include "shell/image_reading.h"

#include <QDir>

#include "discs/sheet_text.h"
#include "library/code_page.h"
#include "shell/command_line.h"

namespace korbix {

void anchorImagePaths(CommandLine& line, const QDir& shellFolder) {
  for (QString* path : {&line.disc1, &line.disc2, &line.shelf}) {
    if (!path->isEmpty() && QDir::isRelativePath(*path))
      *path = QDir::cleanPath(shellFolder.absoluteFilePath(*path));
  }
}

void readSheetsInCodePageOf(const CodePage& library) {
  if (!library.singleByte()) {
    setSheetCodePage(windows1252ToUtf8);
    return;
  }
  setSheetCodePage([&library](std::string_view bytes) { return library.decode(bytes).toStdString(); });
}

}  // namespace korbix
