#include "shell/image_reading.h"

#include <QDir>

#include "discs/sheet_text.h"
#include "library/code_page.h"
#include "shell/command_line.h"

namespace korbix {

void anchorImagePaths(CommandLine& line, const QDir& shellFolder) {
  const auto anchor = [&shellFolder](QString& path) {
    if (!path.isEmpty() && QDir::isRelativePath(path)) path = QDir::cleanPath(shellFolder.absoluteFilePath(path));
  };
  for (QString* path : {&line.disc1, &line.disc2, &line.shelf}) anchor(*path);
  // Also those named after the options: a running Korbix they are handed to has a folder of its own.
  for (QString& image : line.images) anchor(image);
}

void readSheetsInCodePageOf(const CodePage& library) {
  if (!library.singleByte()) {
    setSheetCodePage(windows1252ToUtf8);
    return;
  }
  setSheetCodePage([&library](std::string_view bytes) { return library.decode(bytes).toStdString(); });
}

}  // namespace korbix
