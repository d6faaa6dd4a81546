#include "shell/startup.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <memory>

#include "device/cd_drive.h"
#include "device/volume_channels.h"
#include "platform/clock.h"
#include "platform/console_dialogs.h"
#include "platform/dialogs.h"
#include "platform/mixer/memory_mixer.h"
#include "platform/pump.h"
#include "platform/qt_ticker.h"
#include "shell/app_font.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/screenshot.h"
#include "shell/signal_bridge.h"

namespace korbix {

namespace {

void setUpApplication(QApplication& app) {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(appFont());
  // The name of the task-bar entry and of the program's own boxes.
  app.setApplicationName(QStringLiteral("Korbix"));
}

/// The main window's life: shown, the message loop, then the shutdown writes once every loop of
/// the window has unwound.
int runWindow(QApplication& app, Services& services, const CommandLine& line) {
  TmainForm form(services);
  if (!line.screenshotFile.isEmpty()) {
    const bool ok = writeScreenshot(form, line.screenshotFile);
    if (!ok) std::fprintf(stderr, "korbix: cannot write %s\n", qPrintable(line.screenshotFile));
    form.close();
    form.FormDestroy();
    return ok ? 0 : 1;
  }
  SignalBridge onSignal([&form] { form.close(); });
  form.show();
  app.exec();
  form.FormDestroy();
  return 0;
}

}  // namespace

int runKorbix(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QString error;
  const std::optional<CommandLine> line = parseCommandLine(arguments, error);
  if (!line) {
    std::fprintf(stderr, "korbix: %s\n%s", qPrintable(error), qPrintable(usageText()));
    return 2;
  }
  if (line->showHelp) {
    std::printf("%s", qPrintable(usageText()));
    return 0;
  }

  // Runs without anybody at the screen need no display, and their boxes go to standard error.
  const bool unattended = !line->screenshotFile.isEmpty();
  if (unattended && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setUpApplication(app);

  std::unique_ptr<Dialogs> dialogs;
  if (unattended) {
    dialogs = std::make_unique<ConsoleDialogs>();
  } else {
    dialogs = std::make_unique<QtDialogs>();
  }

  RealClock clock;
  RealPump pump;
  QtTicker timer1;
  CDDrive drives(*dialogs);
  MemoryMixer mixer;

  NoDriveFinder finder;
  if (drives.findCDDrives(finder) == CDDrive::FindResult::NoDrive && !unattended) return 0;

  Services services{clock, pump, timer1, *dialogs, drives, mixer};
  services.auxVolumes = initVolumes(mixer, line->hasParameters);
  services.options.codePage = line->codePage;
  services.options.hasCommandLineParameters = line->hasParameters;
  return runWindow(app, services, *line);
}

}  // namespace korbix
