#include "shell/command_line.h"

#include <QProcessEnvironment>

namespace korbix {

namespace {
const QString kDefaultCodePage = QStringLiteral("windows-1251");
}

std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString& error) {
  CommandLine line;
  line.hasParameters = !arguments.isEmpty();
  line.codePage = QProcessEnvironment::systemEnvironment().value(QStringLiteral("KORBIX_CODEPAGE"), kDefaultCodePage);
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    auto value = [&](QString& into) {
      if (i + 1 >= arguments.size()) {
        error = QStringLiteral("%1 needs a value").arg(arg);
        return false;
      }
      into = arguments[++i];
      return true;
    };
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      line.showHelp = true;
    } else if (arg == QLatin1String("--screenshot")) {
      if (!value(line.screenshotFile)) return std::nullopt;
    } else if (arg == QLatin1String("--codepage")) {
      if (!value(line.codePage)) return std::nullopt;
    } else {
      error = QStringLiteral("unknown option %1").arg(arg);
      return std::nullopt;
    }
  }
  return line;
}

QString usageText() {
  return QStringLiteral(
      "Usage: korbix [options]\n"
      "  --screenshot FILE   write a PNG of the main window after start-up, then exit\n"
      "  --codepage NAME     code page of names in the library and set files\n"
      "                      (default windows-1251; also KORBIX_CODEPAGE)\n"
      "  --help              this text\n");
}

}  // namespace korbix
