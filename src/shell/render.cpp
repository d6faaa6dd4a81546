#include "shell/render.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>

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
#include "recording/burnable_image.h"
#include "recording/played_log.h"
#include "recording/track_list.h"
#include "runtime/console_dialogs.h"
#include "runtime/sim_clock.h"
#include "set/entry_span.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/sync_file.h"
#include "shell/command_line.h"
#include "shell/drive_setup.h"
#include "shell/heard_unread_sectors.h"
#include "shell/loop_inputs_watch.h"
#include "shell/main_form.h"
#include "shell/signal_bridge.h"
#include "shell/waveform_sources.h"
#include "waveform/waveform_cache.h"
#include "waveform/waveform_library.h"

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

/// The set file the rendering plays.
QString setFileOf(const CommandLine& line) {
  return line.setFile.isEmpty() ? QStringLiteral("backup.cds") : line.setFile;
}

/// Waits until the analyses of the set's tracks are in, as the window has them once it has looked
/// at its discs: a synced transition is planned from its tracks' beats, and a rendering must play
/// what the window plays. Tracks analysed before come from the cache at once.
void awaitBeats(tSetMix& set, WaveformLibrary& waveforms) {
  waveforms.waitIdle();
  // The results come to this thread as queued events.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  set.posValidate();
}

/// The set's name, as the set name box shows it: its file's name up to the first ".".
QString setNameOf(const CommandLine& line) {
  return QFileInfo(setFileOf(line)).baseName();
}

}  // namespace

int renderSet(const CommandLine& line, int64_t overrunMs, SimPump::Pace pace) {
  const std::string outPath = line.renderFile.toStdString();
  // A disc image's audio goes beside its table of contents.
  const bool burnable = isDiscImagePath(outPath);
  const std::string audioPath = burnable ? discAudioPath(outPath) : outPath;
  std::string typeError;
  // Refused before anything plays: a whole set rendered into a file of no known type is lost time.
  if (!burnable && !soundFileKindFor(outPath, 0, typeError)) {
    std::fprintf(stderr, "korbix: %s\n", typeError.c_str());
    return 1;
  }
  // Ctrl+C, a kill or the terminal going away stops the rendering the orderly way: the file is
  // finished with what it holds. The rendering runs on the simulated clock, without Qt's events,
  // so it looks at the signal on every step.
  const SignalBridge signalWatch([] {});
  int stoppedBy = 0;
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
  bool pastDisc = false;
  std::string unreadReport;  // the silence played for sectors the discs could not give
  SampleFrames originFrame;
  int64_t lengthMs = 0;
  {
    CDDrive drives(dialogs);
    if (drives.findCDDrives(setup.finder()) == CDDrive::FindResult::NoDrive) return 1;
    for (const std::string& problem : setup.loadStartImages())
      std::fprintf(stderr, "korbix: %s\n", problem.c_str());
    for (const std::string& problem : setup.shelfProblems())
      std::fprintf(stderr, "korbix: %s\n", problem.c_str());

    // A set with a sync file is planned from its tracks' beats: the analysis is asked for them.
    std::unique_ptr<WaveformLibrary> waveforms;
    if (QFileInfo::exists(syncFileOf(setFileOf(line))))
      waveforms =
          std::make_unique<WaveformLibrary>(WaveformCache::defaultFolder(), waveformSources(setup, drives));
    Services services{clock, pump, timer1, dialogs, drives, mixer};
    services.waveforms = waveforms.get();
    services.auxVolumes = initVolumes(mixer, line.hasParameters);
    services.options.codePage = line.codePage;
    services.discChanger = setup.changer();
    services.entryStarted = [&played](int deck, const tSongShape& entry, bool armed) {
      played.entryStarted(deck, entry.diskName.toStdString(), entry.trackName.toStdString(), armed);
    };
    TmainForm form(services);
    form.skipShutdownWrites();  // a rendering leaves the library and the sets as they are
    if (!line.setFile.isEmpty()) form.mix->loadSet(line.setFile);
    if (waveforms) awaitBeats(*form.mix, *waveforms);

    // The file is made once the set is known: a set long enough to pass what a WAV header can
    // state gets an RF64 file.
    // Bounded by the most the set can play, whatever its transitions do.
    const SetLength setLen = setLength(*form.mix);
    lengthMs = msOfCdFrames(setLen.wholeFrames);
    if (burnable && setLen.playingFrames > kLongestDisc.count()) {
      // Whole seconds rounded up: a set a fraction longer than the limit must not read as the limit.
      const int64_t seconds = (setLen.playingFrames + kFramesPerSecond - 1) / kFramesPerSecond;
      std::fprintf(stderr, "korbix: the set plays %s, longer than the %s a CD holds\n",
                   qPrintable(setTimeText(seconds)),
                   qPrintable(setTimeText(msOfCdFrames(kLongestDisc.count()) / 1000)));
      clock.removeStepListener(renderer);
      return 1;
    }
    const SoundFileFormat format =
        burnable ? discAudioFormat()
                 : soundFileKindFor(outPath, samplesInMs(lengthMs + std::max<int64_t>(overrunMs, 0)).count(), typeError)
                       ->format;
    out.emplace(engine, audioPath, clock.nowMs(), format);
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
    HeardUnreadSectors unreadHeard(setup.virtualDrive(0), setup.virtualDrive(1));
    LoopInputsWatch inputs(engine, {setup.virtualDrive(0), setup.virtualDrive(1)}, *form.StatusBar);
    // Counts towards how long the mix plays.
    ProgressLine progress(msOfCdFrames(setLen.playingFrames));
    int64_t askingSince = -1;
    const int64_t startMs = clock.nowMs();
    const int64_t overrunAtMs = startMs + lengthMs + overrunMs;
    const int echoing = clock.addStepListener([&](int64_t now) {
      if (stoppedBy == 0 && SignalBridge::received() != 0) {
        stoppedBy = SignalBridge::received();
        if (showProgress) progress.finish();
        form.loops.requestStop();  // ends the player's loops; the tail below ends at once
      }
      if (verbose) echo.check(now);
      unreadHeard.check(now - startMs);
      if (showProgress) progress.update(now - startMs);
      if (now >= overrunAtMs && !overran) {
        overran = true;
        if (showProgress) progress.finish();
        std::fprintf(stderr, "korbix: the rendering ran %lld s past the set's length (%s): stopped\n",
                     static_cast<long long>(overrunMs / 1000), qPrintable(setTimeText(lengthMs / 1000)));
        form.loops.requestStop();  // ends the player's loops; the tail below ends at once
      }
      // The set's marks promised a mix that fits; its transitions played longer.
      if (burnable && !pastDisc && out->framesWritten() > samplesOf(kLongestDisc).count()) {
        pastDisc = true;
        if (showProgress) progress.finish();
        std::fprintf(stderr, "korbix: the mix has passed the %s a CD holds: stopped\n",
                     qPrintable(setTimeText(msOfCdFrames(kLongestDisc.count()) / 1000)));
        form.loops.requestStop();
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
    const int lookedAtDue = clock.addDueSource([&](int64_t now) {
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
    const QString ending = form.StatusBar->panelText(1);
    done = ending == kDone;
    // The player's own last word, when it ended the set (the rendering's stops say their reasons).
    if (!done && !form.loops.stopRequested()) {
      if (showProgress) progress.finish();
      std::fprintf(stderr, "korbix: the set ended early: %s\n", qPrintable(ending));
    }
    const auto tailEnded = [&] {
      return overran || pastDisc || stoppedBy != 0 ||
             (drives.cdMode(drives.cd1DeviceId) != kModePlay && drives.cdMode(drives.cd2DeviceId) != kModePlay);
    };
    if (pace == SimPump::Pace::leaps) {
      clock.leapUntil(tailEnded, kLongestTailMs);
    } else {
      clock.advanceUntil(tailEnded, kLongestTailMs);
    }
    clock.removeStepListener(echoing);
    clock.removeDueSource(lookedAtDue);
    unreadReport = unreadHeard.report();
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
  if (pastDisc) {
    // No image is better than one no burner takes, or an old table of contents left on no audio.
    std::remove(audioPath.c_str());
    std::remove(outPath.c_str());
    return 1;
  }
  std::string listError;
  const bool listed =
      burnable ? writeTrackList(outPath, played.entries(), originFrame, listError) &&
                     writeDiscImage(outPath, played.entries(), originFrame, SampleFrames(out->framesWritten()),
                                    setNameOf(line).toStdString(), listError)
               : writeTrackListAndCue(outPath, played.entries(), originFrame, listError);
  if (!listed) {
    std::fprintf(stderr, "korbix: %s\n", listError.c_str());
    return 1;
  }
  std::printf("%s: %.1f s of audio, %zu entries\n", qPrintable(line.renderFile), seconds,
              played.entries().size());
  if (stoppedBy != 0) {
    std::fprintf(stderr, "korbix: stopped at %s by signal\n",
                 qPrintable(setTimeText(static_cast<int64_t>(out->framesWritten() / kSampleRate))));
  }
  // The file is whole, but not what the discs hold: said whatever else went wrong.
  if (!unreadReport.empty()) std::fprintf(stderr, "korbix: %s\n", unreadReport.c_str());
  if (stoppedBy != 0) return exitStatusOfSignal(stoppedBy);
  if (!done || overran) return 1;
  return unreadReport.empty() ? 0 : kRenderedOverUnreadSectors;
}

}  // namespace korbix
