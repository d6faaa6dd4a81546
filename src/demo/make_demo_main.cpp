// korbix_make_demo [folder]: writes the demo discs, their library file "Korbix.CDL" and a demo set
// "backup.cds" (default folder "demo"). Starting Korbix in that folder finds all three.
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "demo/demo_discs.h"
#include "demo/demo_set.h"

namespace {

const char* const kUsage =
    "Usage: korbix_make_demo [options] [FOLDER]\n"
    "Writes two demo discs of synthetic music (cue sheets and their audio), the library that names\n"
    "them (Korbix.CDL) and a demo set over them (backup.cds) into FOLDER (default demo). Korbix\n"
    "started in that folder finds all three.\n"
    "\n"
    "  --version           the version, then exit\n"
    "  --help              this text\n";

// Gives the process exit code: 0 once everything is written, 1 on a failure. The discs come first
// because the set takes its disc identities and track lengths from the returned `demo`.
int writeDemo(const std::string& folder) {
  try {
    const korbix::DemoDiscs demo = korbix::writeDemoDiscs(folder);
    // Pairs the two lists by index, so `disks` must hold a record for each cue sheet.
    for (size_t i = 0; i < demo.cueSheets.size(); ++i)
      std::printf("%s  %s  %s\n", demo.disks[i].identity.c_str(), demo.disks[i].name.c_str(),
                  demo.cueSheets[i].c_str());
    std::printf("%s\n", demo.libraryFile.c_str());
    std::string error;
    const std::string set = folder + "/backup.cds";
    // A failed set comes back as false with a text, whereas failing discs throw; both end in exit
    // code 1.
    if (!korbix::writeDemoSet(set, demo, error)) {
      std::fprintf(stderr, "korbix_make_demo: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", set.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "korbix_make_demo: %s\n", error.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  // With this mode "-help" reads as "--help", not as the separate letters h, e, l and p.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QString()));
  parser.addOption(QCommandLineOption(QStringLiteral("version"), QString()));
  // An unknown option is a mistake, not the name of a folder to make.
  if (!parser.parse(arguments) || parser.positionalArguments().size() > 1) {
    // Two folders parse without an error and leave errorText() empty, so the count is tested first
    // and supplies its own message.
    const QString problem =
        parser.positionalArguments().size() > 1 ? QStringLiteral("one folder at most") : parser.errorText();
    std::fprintf(stderr, "korbix_make_demo: %s\n%s", qPrintable(problem), kUsage);
    return 2;
  }
  // Tested before the version, so help wins when both are given; neither writes a file.
  if (parser.isSet(QStringLiteral("help"))) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    std::printf("korbix_make_demo %s\n", KORBIX_VERSION);
    return 0;
  }
  const QStringList folders = parser.positionalArguments();
  // toStdString() gives UTF-8, which writeDemoSet turns back into a QString for the set's path.
  return writeDemo(folders.isEmpty() ? std::string("demo") : folders.first().toStdString());
}
