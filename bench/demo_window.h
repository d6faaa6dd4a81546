#pragma once

// What the window's benchmarks start the program from: the demo discs written into a folder of
// their own, which is the working directory while they live (the window's library and sets go
// there), and two virtual drives holding them, on the real clock and the threaded engine. The
// benchmark adds its own pump, mixer and output, and makes the window from `services`.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "demo/demo_discs.h"
#include "device/cd_drive.h"
#include "device/volume_channels.h"
#include "engine/audio_engine.h"
#include "runtime/clock.h"
#include "runtime/console_dialogs.h"
#include "runtime/qt_ticker.h"
#include "shell/command_line.h"
#include "shell/drive_setup.h"
#include "shell/services.h"
#include "short_demo_set.h"

namespace korbix::bench {

struct DemoDrives {
  DemoDrives()
      : previousDir(enter(folder)),
        demo(writeDemoDiscs(folder.filePath(QStringLiteral("shelf")).toStdString())),
        line(demoDrivesLine(demo)),
        setup(line, engine, clock) {}
  ~DemoDrives() { QDir::setCurrent(previousDir); }
  DemoDrives(const DemoDrives&) = delete;
  DemoDrives& operator=(const DemoDrives&) = delete;

  /// Finds the drives through `finder` (the set-up's own when null) and puts the demo discs in;
  /// false when no drive is found.
  bool open(DriveFinder* finder = nullptr) {
    if (drives.findCDDrives(finder != nullptr ? *finder : setup.finder()) == CDDrive::FindResult::NoDrive)
      return false;
    (void)setup.loadStartImages();
    return true;
  }

  /// The window's services on these drives, with `pump` and `mixer`, the volumes as at a start
  /// without options.
  Services services(Pump& pump, AuxMixer& mixer) {
    Services s{clock, pump, timer1, dialogs, drives, mixer};
    s.auxVolumes = initVolumes(mixer, false);
    return s;
  }

  static QString enter(const QTemporaryDir& dir) {
    QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    return previous;
  }

  // In this order: the folder first, the drives after what they play on.
  QTemporaryDir folder;
  const QString previousDir;
  const DemoDiscs demo;
  const CommandLine line;
  RealClock clock;
  AudioEngine engine{DiscReader::Mode::threaded};
  QtTicker timer1;
  ConsoleDialogs dialogs;
  DriveSetup setup;
  CDDrive drives{dialogs};
};

}  // namespace korbix::bench
