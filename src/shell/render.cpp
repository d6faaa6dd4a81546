#include "shell/render.h"

#include <algorithm>
#include <cstdio>

#include "cdtime/cd_time.h"
#include "decks/deck_refresh.h"
#include "device/cd_drive.h"
#include "device/volume_channels.h"
#include "drives/shelf_changer.h"
#include "engine/audio_engine.h"
#include "engine/software_mixer.h"
#include "outputs/wav_file_output.h"
#include "runtime/console_dialogs.h"
#include "runtime/sim_clock.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "shell/command_line.h"
#include "shell/drive_setup.h"
#include "shell/main_form.h"

namespace korbix {

namespace {

// After the player has ended, the last entry plays on to its end point by itself; no entry is
// longer than a CD.
constexpr int64_t kLongestTailMs = 80LL * 60 * 1000;
const QString kDone = QStringLiteral("PlaySet done.");
// Nobody sits at a rendering to change discs: a disc the shelf cannot give is waited for this long
// (the changer needs one refresh to see the drive empty), then the rendering gives up.
constexpr int64_t kDiscWaitMs = 5000;
const QString kInsertDisk = QStringLiteral("Insert disk ");
// A rendering that runs this far past the set's own length has gone wrong: whatever the set holds,
// it must not fill the disk.
constexpr int64_t kOverrunMs = 60 * 1000;

/// Prints each new text of the status panels, as a user would read them.
class StatusEcho {
 public:
  explicit StatusEcho(const StatusPanels& panels) : panels_(panels) {}
  void check(int64_t nowMs) {
    for (int i = 0; i < 2; ++i) {
      const QString text = panels_.panelText(i);
      if (text == last_[i]) continue;
      last_[i] = text;
      if (!text.isEmpty()) std::printf("%8.3f  [%d] %s\n", nowMs / 1000.0, i, qPrintable(text));
    }
  }

 private:
  const StatusPanels& panels_;
  QString last_[2];
};

/// The set's own length: what its entries can play from their start to their end points, in ms.
int64_t setLengthMs(const tSetMix& set) {
  int64_t frames = 0;
  for (int i = 0; i < set.count(); ++i) {
    const tSongShape& e = *set.entry(i);
    frames += std::max<int64_t>(0, int64_t{e.endFrame} - e.startFrame);
  }
  return frames * 1000 / kFramesPerSecond;
}

}  // namespace

int renderSet(const CommandLine& line) {
  SimClock clock;
  SimTicker timer1(clock);
  SimPump pump(clock);
  ConsoleDialogs dialogs;
  AudioEngine engine(DiscReader::Mode::synchronous);
  WavFileOutput wav(engine, line.renderFile.toStdString(), clock.nowMs());
  if (!wav.start()) {
    std::fprintf(stderr, "korbix: %s\n", wav.error().c_str());
    return 1;
  }
  const int renderer = clock.addStepListener([&wav](int64_t now) { wav.renderUntil(now); });

  DriveSetup setup(line, engine, clock);
  SoftwareMixer mixer(engine);
  bool done = false;
  bool overran = false;
  {
    CDDrive drives(dialogs);
    if (drives.findCDDrives(setup.finder()) == CDDrive::FindResult::NoDrive) return 1;
    for (const std::string& problem : setup.loadStartImages())
      std::fprintf(stderr, "korbix: %s\n", problem.c_str());
    for (const std::string& problem : setup.shelfProblems())
      std::fprintf(stderr, "korbix: %s\n", problem.c_str());

    Services services{clock, pump, timer1, dialogs, drives, mixer};
    services.auxVolumes = initVolumes(mixer, line.hasParameters);
    services.options.codePage = line.codePage;
    services.discChanger = setup.changer();
    TmainForm form(services);
    form.skipShutdownWrites();  // a rendering leaves the library and the sets as they are
    if (!line.setFile.isEmpty()) form.mix->loadSet(line.setFile);

    // Before the start the DJ puts the first two entries' discs into their drives, as for a live set;
    // later discs come from the shelf when the player asks for them.
    if (services.discChanger != nullptr) {
      for (int i = 0; i < 2 && i < form.mix->count(); ++i) {
        services.discChanger->offer(i, form.mix->entry(i)->diskId.str());
        form.deckRefresh->refreshDeck(i);
      }
    }

    StatusEcho echo(*form.StatusBar);
    int64_t askingSince = -1;
    const int64_t startMs = clock.nowMs();
    const int64_t overrunAtMs = startMs + setLengthMs(*form.mix) + kOverrunMs;
    const int echoing = clock.addStepListener([&](int64_t now) {
      echo.check(now);
      if (now >= overrunAtMs && !overran) {
        overran = true;
        std::fprintf(stderr,
                     "korbix: the rendering ran more than a minute past the set's length (%s): stopped\n",
                     qPrintable(setTimeText(setLengthMs(*form.mix) / 1000)));
        form.stopRequested = true;  // ends the player's loops; the tail below ends at once
      }
      const QString text = form.StatusBar->panelText(1);
      if (!text.startsWith(kInsertDisk)) {
        askingSince = -1;
      } else if (askingSince < 0) {
        askingSince = now;
      } else if (now - askingSince > kDiscWaitMs && !form.stopRequested) {
        std::fprintf(stderr, "korbix: the set needs a disc that is not on the shelf: %s\n",
                     qPrintable(text.mid(kInsertDisk.size())));
        form.stopRequested = true;
      }
    });
    form.mix->playSet(0, 0);
    echo.check(clock.nowMs());
    done = form.StatusBar->panelText(1) == kDone;
    clock.advanceUntil(
        [&] {
          return overran || (drives.cdMode(drives.cd1DeviceId) != kModePlay &&
                             drives.cdMode(drives.cd2DeviceId) != kModePlay);
        },
        kLongestTailMs);
    clock.removeStepListener(echoing);
  }
  clock.removeStepListener(renderer);
  if (!wav.close()) {
    std::fprintf(stderr, "korbix: %s\n", wav.error().c_str());
    return 1;
  }
  std::printf("%s: %.1f s of audio\n", qPrintable(line.renderFile), wav.framesWritten() / 44100.0);
  return done && !overran ? 0 : 1;
}

}  // namespace korbix
