#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace korbix {

/// What the command line asks for.
struct CommandLine {
  /// Write a PNG of the main window as it stands after start-up, then exit.
  QString screenshotFile;
  /// The single-byte code page of names in the library and set files (default windows-1251, or the
  /// KORBIX_CODEPAGE environment variable).
  QString codePage;
  bool showHelp = false;
  /// True when any argument was given at all.
  bool hasParameters = false;
};

/// Parses the arguments (without the program name). An unknown option gives an error text.
std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString& error);

/// The usage text for --help.
QString usageText();

}  // namespace korbix
