#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QTimer>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "controller/binding_store.h"
#include "controller/controller_link.h"
#include "device/cd_drive.h"
#include "device/volume_channels.h"
#include "drives/cdio_device.h"
#include "drives/physical_drive_finder.h"
#include "drives/shelf_changer.h"
#include "engine/audio_engine.h"
#include "engine/software_mixer.h"
#include "library/code_page.h"
#include "library/library_conversion.h"
#include "library/stale_temporary_files.h"
#include "lookup/names_lookup.h"
#include "outputs/portaudio_session.h"
#include "outputs/realtime_priority.h"
#include "outputs/sound_file_format.h"
#include "outputs/sound_output.h"
#include "playback/set_player.h"
#include "playback/transition_preview.h"
#include "recording/played_log.h"
#include "runtime/clock.h"
#include "runtime/console_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/pump.h"
#include "runtime/qt_ticker.h"
#include "set/set_conversion.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "shell/accessible_names.h"
#include "settings/settings_file.h"
#include "shell/analyse_run.h"
#include "shell/app_font.h"
#include "shell/beat_displays.h"
#include "shell/command_line.h"
#include "shell/controller_panel.h"
#include "shell/disc_image_export.h"
#include "shell/disc_notes_display.h"
#include "shell/drive_setup.h"
#include "shell/folder_lock.h"
#include "shell/image_reading.h"
#include "shell/instance_channel.h"
#include "shell/main_form.h"
#include "shell/read_error_display.h"
#include "shell/record_control.h"
#include "shell/render.h"
#include "shell/air_control.h"
#include "shell/preferences.h"
#include "shell/preferences_box.h"
#include "shell/screenshot.h"
#include "shell/second_start.h"
#include "shell/sound_output_switch.h"
#include "shell/stop_aware_dialogs.h"
#include "shell/stop_signal.h"
#include "shell/virtual_disc_loading.h"
#include "shell/waveform_sources.h"
#include "shell/window_commands.h"
#include "shell/window_gone_watch.h"
#include "shell/window_language.h"

namespace korbix {

namespace {

// What the sequencer and JACK call our ports' client.
constexpr const char* kMidiClientName = "Korbix";

/// True when `argument` is Qt's own option that chooses the widget style.
bool isStyleOption(const QString& argument) {
  for (const char* form : {"-style", "--style"}) {
    if (argument == QLatin1String(form) || argument.startsWith(QLatin1String(form) + QLatin1Char('=')))
      return true;
  }
  return false;
}

/// `arguments`: the words Korbix was started with, before QApplication took its own out.
void setUpApplication(QApplication& app, const QStringList& arguments) {
  // A style the user asks for (-style, QT_STYLE_OVERRIDE) is the user's; else the same look everywhere.
  const QStringList left = QApplication::arguments();
  const bool styleAsked = !qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE") ||
                          (std::any_of(arguments.begin(), arguments.end(), isStyleOption) &&
                           std::none_of(left.begin(), left.end(), isStyleOption));
  if (!styleAsked) QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(appFont());
  // The name of the task-bar entry and of the program's own boxes.
  app.setApplicationName(QStringLiteral("Korbix"));
}

int listAudioDevices() {
  const std::vector<SoundDevice> devices = listSoundDevices();
  // An empty list would look like a listing that went wrong.
  if (devices.empty()) std::printf("no sound device\n");
  for (const SoundDevice& d : devices) {
    std::printf("%d%s %s (%s, %.0f Hz, %s)\n", d.index, d.isDefault ? "*" : " ", d.name.c_str(),
                d.hostApi.c_str(), d.defaultRate, qPrintable(channelPairsText(d.outputChannels)));
  }
  return 0;
}

int convertLibraryFile(const CommandLine& line) {
  for (const QString& name : {line.convertFrom, line.convertTo}) {
    if (CodePage::named(name) == nullptr) {
      std::fprintf(stderr, "korbix: unknown code page %s\n", qPrintable(name));
      return 2;
    }
  }
  const CodePage& from = *CodePage::named(line.convertFrom);
  const CodePage& to = *CodePage::named(line.convertTo);
  // The sets hold copies of the library's names: they move with it, or nothing moves.
  ConversionCheck check = checkLibraryConversion(QDir::current(), from, to);
  if (check.error.isEmpty()) checkSetConversions(QDir::current(), from, to, check);
  const LibraryConversion done = applyConversion(QDir::current(), check, from, to);
  std::fprintf(done.ok ? stdout : stderr, "%s%s\n", done.ok ? "" : "korbix: ", qPrintable(done.message));
  return done.ok ? 0 : 1;
}

int listDrives(DriveSetup& setup) {
  if (!setup.virtualDrives()) {
    SystemDeviceCatalog catalog;
    std::printf("%s", korbix::listDrives(catalog, openCdDrive).c_str());
    return 0;
  }
  std::vector<std::unique_ptr<CdDevice>> drives = setup.finder().findDrives();
  for (auto& drive : drives) drive->open();
  const std::vector<std::string> problems = setup.loadStartImages();
  for (const std::string& problem : problems) std::fprintf(stderr, "korbix: %s\n", problem.c_str());
  std::printf("%s", listDrivesText(drives).c_str());
  // A script that checks its images before a set must hear that one cannot be used.
  return problems.empty() ? 0 : 1;
}

/// Waits until the images the window shows are analysed: a picture of the window shows what a DJ
/// sees a moment after start. A CD in a machine drive would take minutes to read: it is left out.
void showAnalysed(TmainForm& form) {
  WaveformLibrary* analyses = form.services.waveforms;
  if (analyses == nullptr || !form.beatDisplays) return;
  analyses->setDriveNeeded(0, true);
  analyses->setDriveNeeded(1, true);
  form.beatDisplays->refresh();
  analyses->waitIdle();
  // Only the analyses' own results are delivered: no tick of Timer1 runs, so the window is as it
  // was at start but for what the analyses show.
  QCoreApplication::sendPostedEvents(analyses, QEvent::MetaCall);
  form.beatDisplays->refresh();
}

void bringToFront(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

/// The main window's life: shown, the message loop, then the shutdown writes once every loop of
/// the window has unwound. `notices` are shown once, after the window is up.
int runWindow(QApplication& app, Services& services, DriveSetup& setup, const CommandLine& line,
              const QStringList& notices, StopSignal& stop, AudioEngine& engine, PlayedLog& played,
              AudioEngine* previewEngine, InstanceServer* instances, SoundOutputSwitch& sound) {
  // The pre-listen goes after the window: the window's last handlers may still ask it to stop.
  QtTicker preListenTicker;
  std::unique_ptr<TransitionPreview> preview;
  const TmainForm* window = nullptr;
  if (previewEngine != nullptr) {
    preview = std::make_unique<TransitionPreview>(
        *previewEngine,
        preListenSources(setup, services.drives,
                         [&window] { return window && window->player && window->player->playing(); }),
        &preListenTicker, [&window](const tSongShape* entry, int32_t frame) {
          if (window && window->mix) window->mix->showPreListen(entry, frame);
        });
    services.preview = preview.get();
  }
  TmainForm form(services);
  window = &form;
  QtTicker recordTicker;
  RecordControl record(form, engine, played, recordTicker);
  QtTicker airTicker;
  AirControl air(form, engine, played, airTicker, line.broadcastUrl);
  VirtualDiscLoading discLoading(form, setup);
  ReadErrorDisplay readErrors(form);
  DiscNotesDisplay discNotes(form);
  form.commands->setRecordButton(record.button());
  ControllerLink controllerLink(machineBackends(kMidiClientName));
  BindingStore bindings;
  QtTicker lampTicker;
  ControllerPanel controllerPanel(form, controllerLink, bindings, lampTicker);
  PreferencesControl preferences(form, sound, line, [&engine, previewEngine](VoiceStretch::Engine quality) {
    engine.setStretchEngine(quality);
    if (previewEngine != nullptr) previewEngine->setStretchEngine(quality);
  });
  DiscImageExport discExport(form, QCoreApplication::applicationFilePath(), line);
  // The recording's, the broadcast's, the preferences' and the controllers' controls came after the
  // window was built.
  nameControls(form);
  if (!line.screenshotFile.isEmpty()) {
    if (!line.screenshotTab.isEmpty()) showPage(*form.pcGlobal, line.screenshotTab);
    showAnalysed(form);
    const bool ok = writeScreenshot(form, line.screenshotFile);
    if (!ok) std::fprintf(stderr, "korbix: cannot write %s\n", qPrintable(line.screenshotFile));
    // A picture of the window is no session of the user's: the library and the sets stay as they are.
    form.skipShutdownWrites();
    form.close();
    return ok ? 0 : 1;
  }
  if (stop.requested()) {
    // Stopped during the window's start-up (a box of the library or the set): what was read stays
    // as it is on disk.
    form.skipShutdownWrites();
    form.close();
    return 0;
  }
  stop.setWindow(&form);
  if (!line.recordFile.isEmpty()) record.startRecording(line.recordFile);
  if (!line.broadcastUrl.isEmpty()) air.goOnAir();
  // The controllers' ports open once the window runs for someone: a picture of it opens none.
  controllerLink.start(controllerPanel.controllers());
  std::optional<WaveformDriveWatch> waveformWatch;
  if (services.waveforms != nullptr) waveformWatch.emplace(form, *services.waveforms);
  form.show();
  // An image the user opened Korbix with is what they want to hear.
  if (setup.deckToPlay() >= 0) discLoading.playFromStart(setup.deckToPlay());
  if (instances != nullptr) {
    instances->setHandler([&form, &discLoading](const InstanceRequest& request) {
      bringToFront(form);
      if (!request.images.isEmpty()) discLoading.openImages(request.images);
    });
  }
  const WindowGoneWatch windowGone(form);
  QTimer::singleShot(0, &form, [&services, notices] {
    for (const QString& notice : notices) services.dialogs.warn(notice, QStringLiteral("Korbix"));
  });
  app.exec();
  // Later starts find the window going: their requests wait, unanswered by it.
  if (instances != nullptr) instances->setHandler({});
  if (preview) preview->stop();  // closing ends the pre-listen at once
  stop.setWindow(nullptr);
  // Every way out comes here: the recording is finished while the music still plays.
  record.stopRecording();
  air.goOffAir();
  form.FormDestroy();
  return 0;
}

/// Makes `directory` (created when missing) the working directory, where the files are kept.
bool enterDirectory(const QString& directory) {
  if (!QDir().mkpath(directory) || !QDir::setCurrent(directory)) {
    std::fprintf(stderr, "korbix: cannot use the folder %s\n", qPrintable(directory));
    return false;
  }
  return true;
}

QStringList toNotices(const std::vector<std::string>& messages) {
  QStringList list;
  for (const std::string& m : messages) list << QString::fromStdString(m);
  return list;
}

LookupSettings lookupSettings(const CommandLine& line) {
  LookupSettings settings;
  settings.baseUrl = line.musicBrainzUrl;
  settings.contact = line.musicBrainzContact;
  settings.timeoutMs = line.musicBrainzTimeoutSeconds * 1000;
  settings.version = QStringLiteral(KORBIX_VERSION);
  return settings;
}

/// The program with its window: the drives on the audio engine, the sound output, the window.
int runProgram(QApplication& app, const CommandLine& line, bool unattended) {
  // Before anything that can wait, so that a signal at any moment ends the program the orderly way.
  StopSignal stop;
  // A screenshot is taken without anybody at the screen: its boxes go to standard error. So do the
  // boxes after a signal: the exit it asks for waits for no click.
  ConsoleDialogs console;
  QtDialogs screen;
  std::unique_ptr<Dialogs> dialogs;
  if (unattended) {
    dialogs = std::make_unique<ConsoleDialogs>();
  } else {
    dialogs = std::make_unique<StopAwareDialogs>(screen, console, [&stop] { return stop.requested(); });
  }
  // Before anything is read from the folder or played: a second Korbix on it only hands over.
  std::optional<FolderLock> lock;
  std::unique_ptr<InstanceServer> instances;
  if (!unattended) {
    lock.emplace(QDir::currentPath());
    if (lock->take()) {
      instances = std::make_unique<InstanceServer>(QDir::currentPath());
      if (!instances->listening())
        std::fprintf(stderr, "korbix: later starts cannot reach this window: %s\n",
                     qPrintable(instances->error()));
    } else if (lock->holder()) {
      return startBesideHolder(*lock, line.images, *dialogs);
    } else {
      // A folder Korbix may not write (a shared library on a read-only disk) is still played from;
      // its saves go to the rescue folder.
      std::fprintf(stderr, "korbix: %s\n", qPrintable(lock->error()));
    }
  }
  RealClock clock;
  AudioEngine engine(DiscReader::Mode::threaded);
  // The marker boxes' transition on the headphones: an engine of its own, heard on the cue bus only.
  AudioEngine previewEngine(DiscReader::Mode::threaded);
  engine.setStretchEngine(line.keyLockQuality);
  previewEngine.setStretchEngine(line.keyLockQuality);
  DriveSetup setup(line, engine, clock);
  if (line.listDrives) return listDrives(setup);

  PortAudioOptions soundOptions;
  soundOptions.device = line.audioDevice.toStdString();
  soundOptions.framesPerBuffer = line.bufferFrames > 0 ? line.bufferFrames : kDefaultBufferFrames;
  soundOptions.cueChannels = line.cueChannels;
  soundOptions.cueDevice = line.cueDevice.toStdString();
  SoundOutputSwitch sound(engine, soundOptions);
  if (sound.cue()) engine.setCuePreview(&previewEngine);
  RealPump pump;
  QtTicker timer1;
  SoftwareMixer mixer(engine);
  int exitCode = 0;
  {
    // The drives play on the engine: they go before it does.
    CDDrive drives(*dialogs);
    const bool noDrive = drives.findCDDrives(setup.finder()) == CDDrive::FindResult::NoDrive;
    for (const std::string& problem : setup.driveProblems())
      std::fprintf(stderr, "korbix: %s\n", problem.c_str());
    if (noDrive && !unattended) {
      // A drive that is there but cannot be used deserves its reason, not only "no drive".
      if (!setup.driveProblems().empty())
        dialogs->warn(toNotices(setup.driveProblems()).join(QLatin1Char('\n')), QStringLiteral("Korbix"));
      return 0;
    }
    QStringList notices = toNotices(setup.loadStartImages());
    notices << toNotices(setup.shelfProblems()) << toNotices(setup.driveProblems());
    if (!sound.problem().empty()) notices << QString::fromStdString(sound.problem());
    if (line.screenshotFile.isEmpty()) {
      sound.start();
      // Said once, on the terminal: a box for it would stand in the way of every start.
      if (const std::string why = realtimeRefusalReason(); !why.empty())
        std::fprintf(stderr, "korbix: the sound plays at normal priority, which a busy machine can interrupt: %s\n",
                     why.c_str());
    }

    Services services{clock, pump, timer1, *dialogs, drives, mixer};
    services.auxVolumes = initVolumes(mixer, line.hasParameters);
    services.options.codePage = line.codePage;
    services.options.hasCommandLineParameters = line.hasParameters;
    services.options.rescueDirectory = userDataDirectory() + QStringLiteral("/rescued");
    services.discChanger = setup.changer();
    PlayedLog played(engine);
    services.entryStarted = [&played](int deck, const tSongShape& entry, bool armed) {
      played.entryStarted(deck, entry.diskName.toStdString(), entry.trackName.toStdString(), armed);
    };
    // The analysis reads the drives' discs on its own thread: it goes before the drives do.
    // A picture of the window analyses what it shows afresh and keeps nothing: it is no session.
    const std::string cacheFolder = line.screenshotFile.isEmpty() ? WaveformCache::defaultFolder() : std::string();
    auto waveforms = std::make_unique<WaveformLibrary>(cacheFolder, waveformSources(setup, drives));
    services.waveforms = waveforms.get();
    QtTicker lookupTimer;
    NamesLookup namesLookup(lookupSettings(line), clock, lookupTimer);
    services.namesLookup = &namesLookup;
    if (sound.cue()) services.cueBus = &engine;
    // Saves killed before their rename leave their temporary files; nothing else ever removes them.
    if (line.screenshotFile.isEmpty()) removeStaleTemporaryFiles(QDir::current());
    exitCode = runWindow(app, services, setup, line, notices, stop, engine, played,
                         sound.cue() ? &previewEngine : nullptr, instances.get(), sound);
    sound.stop();
    std::fprintf(stderr, "%s", driveReport(drives).c_str());
  }
  if (engine.underruns() > 0) {
    std::fprintf(stderr, "korbix: %llu audio underruns during this run\n",
                 static_cast<unsigned long long>(engine.underruns()));
  }
  return exitCode;
}

int refuse(const QString& error) {
  std::fprintf(stderr, "korbix: %s\n%s", qPrintable(error), qPrintable(usageText()));
  return 2;
}

/// The runs that end before there is any window: their exit code; nothing when the window runs.
std::optional<int> runWithoutApplication(const CommandLine& line) {
  if (line.showHelp) {
    std::printf("%s", qPrintable(usageText()));
    return 0;
  }
  if (line.showVersion) {
    std::printf("korbix %s\n", KORBIX_VERSION);
    return 0;
  }
  if (!line.directory.isEmpty() && !enterDirectory(line.directory)) return 1;
  if (line.listAudioDevices) return listAudioDevices();
  if (line.analyse) {
    return analyseImages(line.analysePaths, line.json, WaveformCache(WaveformCache::defaultFolder()), stdout,
                         isatty(STDERR_FILENO) != 0 ? stderr : nullptr);
  }
  if (!line.convertFrom.isEmpty()) {
    // Rewriting the files under a running Korbix would lose them at its exit.
    FolderLock lock(QDir::currentPath());
    if (!lock.take() && lock.holder()) {
      std::fprintf(stderr, "korbix: %s Close it first.\n", qPrintable(heldFolderText(lock)));
      return 1;
    }
    return convertLibraryFile(line);
  }
  if (CodePage::named(line.codePage) == nullptr) {
    std::fprintf(stderr, "korbix: unknown code page %s\n", qPrintable(line.codePage));
    return 2;
  }
  return std::nullopt;
}

}  // namespace

int runKorbix(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // What the user chose in the Preferences box: the command line goes over it for this run.
  const UserSettings settings = readUserSettings(*openSettings());
  QString error;
  // The paths typed are the shell's: taken before --dir changes the working directory.
  const QDir startFolder = QDir::current();
  // What runs without a window runs before QApplication exists, so that it needs no display.
  std::optional<CommandLine> early = parseCommandLine(arguments, error, ForeignOptions::passed, settings);
  if (!early) return refuse(error);
  anchorPathOptions(*early, startFolder);
  if (const std::optional<int> exitCode = runWithoutApplication(*early)) return *exitCode;

  // Runs without anybody at the screen need no display.
  const bool unattended =
      !early->screenshotFile.isEmpty() || !early->renderFile.isEmpty() || early->listDrives;
  if (unattended && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Qt has taken its own options out: whatever is left unknown now is a mistake.
  std::optional<CommandLine> line = parseCommandLine(app.arguments().mid(1), error, ForeignOptions::refused, settings);
  if (!line) return refuse(error);
  anchorPathOptions(*line, startFolder);
  readSheetsInCodePageOf(*CodePage::named(line->codePage));  // known: runWithoutApplication checked it
  setUpApplication(app, arguments);
  // A rendering prints for a terminal, whose texts stay English; the window speaks the user's language.
  if (!line->renderFile.isEmpty()) return renderSet(*line);
  installWindowLanguage(app, settings.language);
  if (!line->recordFile.isEmpty()) {
    // A recording the program cannot make is refused before anything plays.
    std::string error;
    if (!soundFileKindFor(line->recordFile.toStdString(), kUnknownLength, error)) {
      std::fprintf(stderr, "korbix: %s\n", error.c_str());
      return 2;
    }
  }
  return runProgram(app, *line, unattended);
}

}  // namespace korbix
