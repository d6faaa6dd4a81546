// The CD library at the scale of a big collection: 10,000 disks of 20 tracks. Loading and saving
// must each stay within 50 ms, and the tab's actions (adding, picking, renaming) must stay
// immediate with such a library.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "cdtime/cd_time.h"
#include "device/cd_drive.h"
#include "engine/memory_mixer.h"
#include "library/code_page.h"
#include "library/library_file.h"
#include "library/library_tab.h"
#include "runtime/clock.h"
#include "runtime/console_dialogs.h"
#include "runtime/pump.h"
#include "runtime/qt_ticker.h"
#include "shell/main_form.h"
#include "widgets/controls.h"

namespace korbix {
namespace {

constexpr int kDisks = 10'000;
constexpr int kTracksPerDisk = 20;

std::string diskIdOf(int disk) {
  char id[16];
  std::snprintf(id, sizeof id, "%04X-%04X", (disk * 7919) & 0xFFFF, disk & 0xFFFF);
  return id;
}

// Names as a user types them: some Latin, some Cyrillic (windows-1251), of usual lengths.
std::vector<LibraryFileDisk> bigLibrary() {
  const CodePage& page = CodePage::windows1251();
  std::vector<LibraryFileDisk> disks;
  disks.reserve(kDisks);
  for (int d = 0; d < kDisks; ++d) {
    LibraryFileDisk disk;
    disk.diskId = diskIdOf(d);
    disk.name = page.encode(QStringLiteral("Сборник %1 - Various Artists").arg(d));
    for (int t = 0; t < kTracksPerDisk; ++t) {
      disk.tracks.push_back(
          {page.encode(QStringLiteral("Трек %1 - Some Song Title").arg(t + 1)),
           packMsf(static_cast<uint32_t>(3 + t % 5), static_cast<uint32_t>(t * 3 % 60), 0)});
    }
    disks.push_back(std::move(disk));
  }
  return disks;
}

const std::string& bigLibraryBytes() {
  static const std::string bytes = serializeLibrary(bigLibrary());
  return bytes;
}

/// A drive that always holds the same disk, with a fresh identity whenever asked to.
class BenchDrive final : public CdDevice {
 public:
  std::string name() const override { return "bench drive"; }
  bool open() override { return true; }
  std::optional<uint32_t> mode() override { return kModeStop; }
  std::optional<bool> mediaPresent() override { return true; }
  std::optional<std::string> mediaIdentity() override { return std::to_string(identity); }
  std::optional<int32_t> numberOfTracks() override { return kTracksPerDisk; }
  std::optional<uint32_t> currentTrack() override { return 1; }
  std::optional<uint32_t> trackLength(uint32_t track) override { return 0x00001E03 + track; }
  std::optional<uint32_t> position() override { return 1; }
  bool play(uint32_t, uint32_t) override { return true; }
  bool stop() override { return true; }
  bool pause() override { return true; }
  bool seek(uint32_t) override { return true; }
  bool setDoor(bool) override { return true; }

  uint32_t identity = 0x7FFF0000;
};

/// The main window on the real platform classes, in a temporary directory that holds the big
/// library as "korbix.cdl" (or no library at all).
class BenchWindow {
 public:
  enum class Library { big, none };
  enum class Start { now, later };
  explicit BenchWindow(Library library = Library::big, Start start = Start::now)
      : previousDir_(QDir::currentPath()), drives_(dialogs_) {
    QDir::setCurrent(dir_.path());
    if (library == Library::big) {
      QFile file(QStringLiteral("korbix.cdl"));
      file.open(QIODevice::WriteOnly);
      file.write(bigLibraryBytes().data(), static_cast<qint64>(bigLibraryBytes().size()));
      file.close();
    }
    auto drive = std::make_unique<BenchDrive>();
    drive_ = drive.get();
    drives_.cd1DeviceId = drives_.cdOpen(std::move(drive));
    services_ = std::make_unique<Services>(Services{clock_, pump_, timer1_, dialogs_, drives_, mixer_});
    if (start == Start::now) {
      this->start();
      form_->pcGlobal->setCurrentWidget(form_->CDLib);
      QCoreApplication::processEvents();
    }
  }

  /// What the program does from reading its files to the window's first paint.
  void start() {
    form_ = std::make_unique<TmainForm>(*services_);
    form_->show();
    QCoreApplication::processEvents();
  }
  ~BenchWindow() {
    form_.reset();
    QDir::setCurrent(previousDir_);
  }

  TmainForm& form() { return *form_; }
  LibraryTab& library() { return *form_->libraryTab; }
  BenchDrive& drive() { return *drive_; }

 private:
  QTemporaryDir dir_;
  QString previousDir_;
  RealClock clock_;
  RealPump pump_;
  QtTicker timer1_;
  ConsoleDialogs dialogs_;
  CDDrive drives_;
  MemoryMixer mixer_;
  BenchDrive* drive_ = nullptr;
  std::unique_ptr<Services> services_;
  std::unique_ptr<TmainForm> form_;
};

// Made at the first use and destroyed before the application object.
std::unique_ptr<BenchWindow> theWindow;

BenchWindow& window() {
  if (!theWindow) theWindow = std::make_unique<BenchWindow>();
  return *theWindow;
}

// ---- start-up: from reading the files to the window's first paint, with the big library and
// with none. The library must cost the start next to nothing: within 15 % of the empty start.

void BM_WindowStartUp(benchmark::State& state) {
  const auto library = state.range(0) != 0 ? BenchWindow::Library::big : BenchWindow::Library::none;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<BenchWindow>(library, BenchWindow::Start::later);
    state.ResumeTiming();
    window->start();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  state.SetLabel(library == BenchWindow::Library::big ? "10,000 disks" : "no library");
}
BENCHMARK(BM_WindowStartUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- the file's bytes alone

void BM_ParseLibraryBytes(benchmark::State& state) {
  const std::string& bytes = bigLibraryBytes();
  for (auto _ : state) benchmark::DoNotOptimize(parseLibrary(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseLibraryBytes)->Unit(benchmark::kMillisecond);

void BM_SerializeLibraryBytes(benchmark::State& state) {
  const std::vector<LibraryFileDisk> disks = bigLibrary();
  for (auto _ : state) benchmark::DoNotOptimize(serializeLibrary(disks));
}
BENCHMARK(BM_SerializeLibraryBytes)->Unit(benchmark::kMillisecond);

// ---- the code page alone: every name of the big library read and written, windows-1251 (0) or UTF-8 (1)

const CodePage& benchCodePage(const benchmark::State& state) {
  return state.range(0) == 0 ? CodePage::windows1251() : CodePage::utf8();
}

/// The big library's names as text.
std::vector<QString> bigLibraryNames() {
  std::vector<QString> names;
  for (const LibraryFileDisk& disk : bigLibrary()) {
    names.push_back(CodePage::windows1251().decode(disk.name));
    for (const LibraryFileTrack& track : disk.tracks)
      names.push_back(CodePage::windows1251().decode(track.name));
  }
  return names;
}

void BM_EncodeNames(benchmark::State& state) {
  const CodePage& page = benchCodePage(state);
  const std::vector<QString> names = bigLibraryNames();
  std::string out;
  for (auto _ : state) {
    out.clear();
    for (const QString& name : names) page.encodeAppend(name, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EncodeNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodeNames(benchmark::State& state) {
  const CodePage& page = benchCodePage(state);
  std::vector<std::string> names;
  for (const QString& name : bigLibraryNames()) names.push_back(page.encode(name));
  for (auto _ : state) {
    for (const std::string& name : names) benchmark::DoNotOptimize(page.decode(name));
  }
}
BENCHMARK(BM_DecodeNames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- what start-up and exit do: the file, the code page, the disk list

// As at start: the file into an empty library. (Emptying the library loaded by the iteration before
// is left out of the timing.)
void BM_LoadLibrary(benchmark::State& state) {
  LibraryTab& library = window().library();
  for (auto _ : state) {
    state.PauseTiming();
    QFile::rename(QStringLiteral("korbix.cdl"), QStringLiteral("away"));
    library.loadLibrary();
    QFile::rename(QStringLiteral("away"), QStringLiteral("korbix.cdl"));
    state.ResumeTiming();
    library.loadLibrary();
  }
  if (library.diskCount() != kDisks) state.SkipWithError("the library did not load whole");
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

// Loading again over a loaded library: the old one is emptied first.
void BM_ReloadLibrary(benchmark::State& state) {
  LibraryTab& library = window().library();
  for (auto _ : state) library.loadLibrary();
}
BENCHMARK(BM_ReloadLibrary)->Unit(benchmark::kMillisecond);

void BM_SaveLibrary(benchmark::State& state) {
  LibraryTab& library = window().library();
  for (auto _ : state) library.saveLibrary();
  QFile file(QStringLiteral("korbix.cdl"));
  if (file.size() != static_cast<qint64>(bigLibraryBytes().size())) state.SkipWithError("the file differs");
}
BENCHMARK(BM_SaveLibrary)->Unit(benchmark::kMillisecond);

// ---- the tab with the big library

void BM_FindDiskInLib(benchmark::State& state) {
  const LibraryTab& library = window().library();
  const std::string last = diskIdOf(kDisks - 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(library.findDiskInLib(last));
    benchmark::DoNotOptimize(library.findDiskInLib("FFFF-FFFF"));
  }
}
BENCHMARK(BM_FindDiskInLib)->Unit(benchmark::kMicrosecond);

void BM_AddDisk(benchmark::State& state) {
  BenchWindow& w = window();
  for (auto _ : state) {
    ++w.drive().identity;
    w.library().Add1Click(w.form().Add1);
  }
  w.library().loadLibrary();  // back to the library of the file, outside the timing
}
BENCHMARK(BM_AddDisk)->Unit(benchmark::kMicrosecond);

void BM_PickDiskAndTrack(benchmark::State& state) {
  BenchWindow& w = window();
  ListBox* disks = w.form().lbLDisks;
  ListBox* tracks = w.form().lbLTracks;
  disks->scrollToItem(disks->item(kDisks / 2));
  const QPoint disk = disks->visualItemRect(disks->item(kDisks / 2)).center();
  for (auto _ : state) {
    w.library().lbLMouseDown(disks, MouseArgs{MouseButton::Left, {}, disk.x(), disk.y()});
    const QPoint track = tracks->visualItemRect(tracks->item(3)).center();
    w.library().lbLMouseDown(tracks, MouseArgs{MouseButton::Left, {}, track.x(), track.y()});
  }
  if (disks->currentRow() != kDisks / 2) state.SkipWithError("the press picked another disk");
}
BENCHMARK(BM_PickDiskAndTrack)->Unit(benchmark::kMicrosecond);

void BM_RenameDiskAndTrack(benchmark::State& state) {
  BenchWindow& w = window();
  w.form().lbLDisks->setCurrentRow(kDisks / 2);
  w.form().lbLTracks->setCurrentRow(3);
  int n = 0;
  for (auto _ : state) {
    w.form().eLDisk->setText(QStringLiteral("Переименован %1").arg(++n));
    QChar enter(13);
    w.library().eLDiskKeyPress(enter);
    w.form().eLTrack->setText(QStringLiteral("Трек %1").arg(n));
    enter = QChar(13);
    w.library().eLTrackKeyPress(enter);
  }
}
BENCHMARK(BM_RenameDiskAndTrack)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korbix

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  korbix::theWindow.reset();
  return 0;
}
