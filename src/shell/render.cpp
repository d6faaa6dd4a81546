#include "shell/render.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "cdtime/cd_time.h"
#include "decks/deck_refresh.h"
#include "device/cd_drive.h"
#include "device/volume_channels.h"
#include "drives/shelf_changer.h"
#include "drives/software_drive.h"
#include "drives/virtual_drive.h"
#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "engine/software_mixer.h"
#include "outputs/sound_file_format.h"
#include "outputs/wav_file_output.h"
#include "recording/played_log.h"
#include "recording/track_list.h"
#include "runtime/console_dialogs.h"
#include "runtime/sim_clock.h"
#include "set/entry_span.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "shell/command_line.h"
#include "shell/drive_setup.h"
#include "shell/loop_inputs_watch.h"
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

/// One line on a terminal, rewritten in place: how much of the set has been rendered, and how many
/// times faster than it would play. Rewritten a few times a second of real time, whatever the
/// simulated clock does.
class ProgressLine {
 public:
  explicit ProgressLine(int64_t setLengthMs) : setLengthMs_(setLengthMs), began_(Wall::now()) {}
  void update(int64_t renderedMs, bool force = false) {
    const auto now = Wall::now();
    if (!force && now - shown_ < kEvery) return;
    shown_ = now;
    std::printf("\r%s / %s  %.0fx ", qPrintable(setTimeText(renderedMs / 1000)),
                qPrintable(setTimeText(setLengthMs_ / 1000)), speed(renderedMs));
    std::fflush(stdout);
    shownOnce_ = true;
  }
  /// Ends the line, so that what is printed next starts on a line of its own.
  void finish() {
    if (shownOnce_) std::printf("\n");
  }
  double speed(int64_t renderedMs) const {
    const double seconds = std::chrono::duration<double>(Wall::now() - began_).count();
    return seconds > 0 ? renderedMs / 1000.0 / seconds : 0.0;
  }

 private:
  using Wall = std::chrono::steady_clock;
  static constexpr auto kEvery = std::chrono::milliseconds(200);
  const int64_t setLengthMs_;
  const Wall::time_point began_;
  Wall::time_point shown_{};
  bool shownOnce_ = false;
};

}  // namespace

int renderSet(const CommandLine& line, int64_t overrunMs, SimPump::Pace pace) {
  const std::string outPath = line.renderFile.toStdString();
  std::string typeError;
  // Refused before anything plays: a whole set rendered into a file of no known type is lost time.
  if (!soundFileKindFor(outPath, 0, typeError)) {
    std::fprintf(stderr, "korbix: %s\n", typeError.c_str());
    return 1;
  }
  const bool verbose = line.verbosity == CommandLine::Verbosity::verbose;
  const bool showProgress = line.verbosity == CommandLine::Verbosity::progress && isatty(STDOUT_FILENO) != 0;
  SimClock clock;
  SimTicker timer1(clock);
  SimPump pump(clock, pace);
  ConsoleDialogs dialogs;
  AudioEngine engine(DiscReader::Mode::synchronous);
  PlayedLog played(engine);
  std::optional<WavFileOutput> out;
  const int renderer = clock.addStepListener([&](int64_t now) {
    if (out) out->renderUntil(now);
    played.poll();
  });
  // The clock leaps from one moment that matters to the next; the engine's are where a drive moves on.
  const int engineDue = clock.addDueSource(
      [&](int64_t) -> std::optional<int64_t> { return out ? out->nextChangeMs() : std::nullopt; });

  DriveSetup setup(line, engine, clock);
  SoftwareMixer mixer(engine);
  bool done = false;
  bool overran = false;
  SampleFrames originFrame;
  int64_t lengthMs = 0;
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
    services.entryStarted = [&played](int deck, const tSongShape& entry, bool armed) {
      played.entryStarted(deck, entry.diskName.toStdString(), entry.trackName.toStdString(), armed);
    };
    TmainForm form(services);
    form.skipShutdownWrites();  // a rendering leaves the library and the sets as they are
    if (!line.setFile.isEmpty()) form.mix->loadSet(line.setFile);

    // The file is made once the set is known: a set long enough to pass what a WAV header can
    // state gets an RF64 file.
    // Bounded by the most the set can play, whatever its transitions do.
    const SetLength setLen = setLength(*form.mix);
    lengthMs = msOfCdFrames(setLen.wholeFrames);
    const std::optional<SoundFileKind> kind =
        soundFileKindFor(outPath, samplesInMs(lengthMs + std::max<int64_t>(overrunMs, 0)).count(), typeError);
    out.emplace(engine, outPath, clock.nowMs(), kind->format);
    originFrame = engine.renderedFrames();
    if (!out->start()) {
      std::fprintf(stderr, "korbix: %s\n", out->error().c_str());
      clock.removeStepListener(renderer);
      clock.removeDueSource(engineDue);
      return 1;
    }

    // Before the start the DJ puts the first two entries' discs into their drives, as for a live set;
    // later discs come from the shelf when the player asks for them.
    if (services.discChanger != nullptr) {
      for (int i = 0; i < 2 && i < form.mix->count(); ++i) {
        services.discChanger->offer(i, form.mix->entry(i)->diskId.str());
        form.deckRefresh->refreshDeck(i);
      }
    }

    StatusEcho echo(*form.StatusBar);
    LoopInputsWatch inputs(engine, {setup.virtualDrive(0), setup.virtualDrive(1)}, *form.StatusBar);
    // Counts towards how long the mix plays.
    ProgressLine progress(msOfCdFrames(setLen.playingFrames));
    int64_t askingSince = -1;
    const int64_t startMs = clock.nowMs();
    const int64_t overrunAtMs = startMs + lengthMs + overrunMs;
    const int echoing = clock.addStepListener([&](int64_t now) {
      if (verbose) echo.check(now);
      if (showProgress) progress.update(now - startMs);
      if (now >= overrunAtMs && !overran) {
        overran = true;
        if (showProgress) progress.finish();
        std::fprintf(stderr, "korbix: the rendering ran %lld s past the set's length (%s): stopped\n",
                     static_cast<long long>(overrunMs / 1000), qPrintable(setTimeText(lengthMs / 1000)));
        form.loops.requestStop();  // ends the player's loops; the tail below ends at once
      }
      const QString text = form.StatusBar->panelText(1);
      if (!text.startsWith(kInsertDisk)) {
        askingSince = -1;
      } else if (askingSince < 0) {
        askingSince = now;
      } else if (now - askingSince > kDiscWaitMs && !form.loops.stopRequested()) {
        if (showProgress) progress.finish();
        std::fprintf(stderr, "korbix: the set needs a disc that is not on the shelf: %s\n",
                     qPrintable(text.mid(kInsertDisk.size())));
        form.loops.requestStop();
      }
      inputs.note();
    });
    // What the steps above and the player's passes look at, at the moments they would see it change.
    const int echoDue = clock.addDueSource([&](int64_t now) {
      std::optional<int64_t> due = inputs.dueMs(now);
      const auto sooner = [&due](std::optional<int64_t> at) {
        if (at) due = std::min(due.value_or(*at), *at);
      };
      if (!overran) sooner(overrunAtMs);
      if (askingSince >= 0 && !form.loops.stopRequested()) sooner(askingSince + kDiscWaitMs + 1);
      for (int deck = 0; deck < 2; ++deck) {
        if (VirtualDrive* drive = setup.virtualDrive(deck)) sooner(drive->softwareDrive()->discReadyAtMs());
      }
      return due;
    });
    form.mix->playSet(0, CdFrames());
    if (verbose) echo.check(clock.nowMs());
    done = form.StatusBar->panelText(1) == kDone;
    const auto tailEnded = [&] {
      return overran || (drives.cdMode(drives.cd1DeviceId) != kModePlay &&
                         drives.cdMode(drives.cd2DeviceId) != kModePlay);
    };
    if (pace == SimPump::Pace::leaps) {
      clock.leapUntil(tailEnded, kLongestTailMs);
    } else {
      clock.advanceUntil(tailEnded, kLongestTailMs);
    }
    clock.removeStepListener(echoing);
    clock.removeDueSource(echoDue);
    if (showProgress) {
      progress.update(clock.nowMs() - startMs, true);
      progress.finish();
    }
  }
  clock.removeStepListener(renderer);
  clock.removeDueSource(engineDue);
  played.poll();
  const double seconds = out->framesWritten() / 44100.0;
  if (!out->close()) {
    std::fprintf(stderr, "korbix: %s\n", out->error().c_str());
    return 1;
  }
  std::string listError;
  if (!writeTrackListAndCue(outPath, played.entries(), originFrame, listError)) {
    std::fprintf(stderr, "korbix: %s\n", listError.c_str());
    return 1;
  }
  std::printf("%s: %.1f s of audio, %zu entries\n", qPrintable(line.renderFile), seconds,
              played.entries().size());
  return done && !overran ? 0 : 1;
}

}  // namespace korbix
