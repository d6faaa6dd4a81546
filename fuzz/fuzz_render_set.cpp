// libFuzzer target: a fuzzed library and set, loaded at start as the program loads them, and the set
// played from its first entry by the real player on the simulated clock, discs from a shelf of the
// demo discs. Whatever the marks, lengths and points, the play must end within a bound of set time
// that the set itself gives: every entry's start-to-end span, plus for every entry the seek and the
// wait for a disc, plus a tail. A play that runs past it stops the fuzzer with its own message.
//
// Input: a 32-bit little-endian length L, then L bytes of library file, then the set file.
// With KORBIX_RENDER_SEED=<file> the target writes the demo library and set as one input and exits.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "decks/deck_refresh.h"
#include "demo/demo_discs.h"
#include "demo/demo_set.h"
#include "device/cd_drive.h"
#include "device/volume_channels.h"
#include "drives/shelf_changer.h"
#include "engine/audio_engine.h"
#include "engine/software_mixer.h"
#include "outputs/offline_output.h"
#include "quiet_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/pump.h"
#include "runtime/sim_clock.h"
#include "set/entry_span.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "shell/command_line.h"
#include "shell/drive_setup.h"
#include "shell/main_form.h"

namespace {

// Per entry: the seek five seconds ahead, a disc change the shelf answers, a wait for a disc it
// cannot give (five seconds, then the play is stopped), and room for the refresh ticks between.
constexpr int64_t kPerEntryMs = 30'000;
constexpr int64_t kTailMs = 60'000;
// A set whose own bound is longer is not played: its audio would take the fuzzer minutes per input.
constexpr int64_t kLongestPlayedMs = 20 * 60'000;
constexpr int kMostEntriesPlayed = 8;
constexpr int64_t kDiscWaitMs = 5000;

struct Shelf {
  Shelf() { demo = korbix::writeDemoDiscs(QDir(dir.path()).filePath(QStringLiteral("shelf")).toStdString()); }
  QTemporaryDir dir;
  korbix::DemoDiscs demo;
};

Shelf& shelf() {
  static Shelf* s = new Shelf;  // as long as the process
  return *s;
}

void writeFile(const QString& path, const char* data, size_t size) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(data, static_cast<qint64>(size));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// The set's own bound on its play, in milliseconds: every entry played whole, and a little time for
/// each to start.
int64_t boundOf(const korbix::tSetMix& mix) {
  return kTailMs + korbix::msOfCdFrames(korbix::setLength(mix).wholeFrames) + mix.count() * kPerEntryMs;
}

void play() {
  korbix::SimClock clock;
  korbix::SimTicker timer1(clock);
  korbix::SimPump pump(clock);
  korbix::fuzz::QuietDialogs dialogs;
  korbix::AudioEngine engine(korbix::DiscReader::Mode::synchronous);
  korbix::OfflineOutput output(engine, [](const float*, int) {});
  const int renderer = clock.addStepListener([&](int64_t now) { output.renderUntil(now); });
  korbix::CommandLine line;
  line.virtualDrives = true;
  line.shelf = QDir(shelf().dir.path()).filePath(QStringLiteral("shelf"));
  line.codePage = QStringLiteral("windows-1251");
  korbix::DriveSetup setup(line, engine, clock);
  korbix::SoftwareMixer mixer(engine);
  {
    korbix::CDDrive drives(dialogs);
    if (drives.findCDDrives(setup.finder()) == korbix::CDDrive::FindResult::NoDrive) std::abort();
    (void)setup.loadStartImages();  // as a rendering does: the changer joins the drives found
    (void)setup.shelfProblems();
    korbix::Services services{clock, pump, timer1, dialogs, drives, mixer};
    services.auxVolumes = korbix::initVolumes(mixer, false);
    services.options.codePage = line.codePage;
    services.discChanger = setup.changer();
    // The window's start-up reads korbix.cdl and backup.cds of the working folder.
    korbix::TmainForm form(services);
    form.skipShutdownWrites();
    korbix::tSetMix& mix = *form.mix;
    const int64_t bound = boundOf(mix);
    if (mix.count() == 0 || mix.count() > kMostEntriesPlayed || bound > kLongestPlayedMs) {
      clock.removeStepListener(renderer);
      return;
    }
    if (services.discChanger == nullptr) std::abort();
    for (int i = 0; i < 2 && i < mix.count(); ++i) {
      services.discChanger->offer(i, mix.entry(i)->diskId.str());
      form.deckRefresh->refreshDeck(i);
    }
    const int64_t startMs = clock.nowMs();
    int64_t askingSince = -1;
    const int watch = clock.addStepListener([&](int64_t now) {
      const QString text = form.StatusBar->panelText(1);
      if (!text.startsWith(QStringLiteral("Insert disk "))) {
        askingSince = -1;
      } else if (askingSince < 0) {
        askingSince = now;
      } else if (now - askingSince > kDiscWaitMs) {
        form.loops.requestStop();  // nobody changes discs here
      }
      if (now - startMs > bound) {
        std::fprintf(stderr,
                     "fuzz_render_set: the play of a set of %d entries is still running after %lld ms of set "
                     "time, past the set's own bound of %lld ms (entries: ",
                     mix.count(), static_cast<long long>(now - startMs), static_cast<long long>(bound));
        for (int i = 0; i < mix.count(); ++i) {
          const korbix::tSongShape& e = *mix.entry(i);
          std::fprintf(stderr, "%s[start %d mix %d end %d length %d]", i ? " " : "", e.startFrame, e.mixFrame,
                       e.endFrame, e.lengthFrames);
        }
        std::fprintf(stderr, ")\n");
        std::abort();
      }
    });
    mix.playSet(0, korbix::CdFrames());
    clock.advanceUntil(
        [&] {
          return drives.cdMode(drives.cd1DeviceId) != korbix::kModePlay &&
                 drives.cdMode(drives.cd2DeviceId) != korbix::kModePlay;
        },
        bound);
    clock.removeStepListener(watch);
  }
  clock.removeStepListener(renderer);
}

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QApplication* app = [&] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(*argc, *argv);  // lives for the whole run
  }();
  (void)app;
  if (const char* seed = std::getenv("KORBIX_RENDER_SEED")) {
    const std::string setPath = QDir(shelf().dir.path()).filePath(QStringLiteral("demo.cds")).toStdString();
    std::string error;
    if (!korbix::writeDemoSet(setPath, shelf().demo, error)) std::abort();
    const std::string library = readFile(shelf().demo.libraryFile);
    const std::string set = readFile(setPath);
    const auto length = static_cast<uint32_t>(library.size());
    const char prefix[4] = {static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
                            static_cast<char>((length >> 16) & 0xFF), static_cast<char>(length >> 24)};
    std::ofstream(seed, std::ios::binary) << std::string(prefix, 4) << library << set;
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const size_t length =
      std::min<size_t>(size - 4, data[0] | data[1] << 8 | data[2] << 16 | size_t{data[3]} << 24);
  const auto* bytes = reinterpret_cast<const char*>(data + 4);
  QTemporaryDir folder;
  if (!folder.isValid()) return 0;
  writeFile(QDir(folder.path()).filePath(QStringLiteral("korbix.cdl")), bytes, length);
  writeFile(QDir(folder.path()).filePath(QStringLiteral("backup.cds")), bytes + length, size - 4 - length);
  // The window reads its files from the working folder; the fuzzer's own paths are made absolute by
  // scripts/fuzz.sh, so the change does not move them.
  const QString before = QDir::currentPath();
  QDir::setCurrent(folder.path());
  play();
  QDir::setCurrent(before);
  return 0;
}
