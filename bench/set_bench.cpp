// The set editor at scale: laying out a 500-entry set, and painting the visible part of its
// timeline. The main window runs on the simulated platform, offscreen, in a temporary directory.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <memory>

#include "device/cd_drive.h"
#include "device/volume_channels.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "shell/app_font.h"
#include "shell/main_form.h"
#include "support/cd_time_helpers.h"
#include "support/fake_aux_mixer.h"
#include "support/platform_fixture.h"
#include "support/scripted_cd_device.h"
#include "support/scripted_dialogs.h"
#include "support/sim_platform.h"
#include "support/test_discs.h"
#include "waveform/waveform_cache.h"
#include "waveform/waveform_library.h"

namespace korbix {
namespace {

constexpr int kEntries = 500;

/// The main window with a set of `kEntries` three-minute entries, each mixing into the next
/// 20 seconds before its end.
class BenchWindow {
 public:
  /// `withWaveforms`: every entry shows a waveform, read from a cache filled beforehand.
  explicit BenchWindow(bool withWaveforms = false) {
    QDir::setCurrent(dir_.path());
    std::string diskId = "0012-ABCD";
    if (withWaveforms) diskId = fillWaveforms();
    std::vector<std::unique_ptr<CdDevice>> found;
    found.push_back(std::make_unique<test::ScriptedCdDevice>("cd1"));
    found.push_back(std::make_unique<test::ScriptedCdDevice>("cd2"));
    test::ListDriveFinder finder(std::move(found));
    drives_.findCDDrives(finder);
    services_ = std::make_unique<Services>(Services{clock_, pump_, timer1_, dialogs_, drives_, mixer_});
    services_->waveforms = waveforms_.get();
    form = std::make_unique<TmainForm>(*services_);
    form->show();
    QCoreApplication::processEvents();
    for (int i = 0; i < kEntries; ++i) {
      auto e = std::make_unique<tSongShape>(*form->mix);
      e->diskId.assign(diskId);
      e->trackNo = i % kTracks + 1;
      e->trackName = QStringLiteral("Track %1").arg(i + 1);
      e->setLengthFrames(180 * test::kSecond);
      e->startFrame = 5 * test::kSecond;
      e->endFrame = 180 * test::kSecond;
      e->mixFrame = 160 * test::kSecond;
      for (int d = 0; d < 10; ++d) addDot(e.get(), e.get(), e->width() * d / 9, d == 9 ? 0 : 25);
      form->mix->Add(0, std::move(e));
    }
    if (waveforms_) waveforms_->waitIdle();
    QCoreApplication::processEvents();
  }
  ~BenchWindow() {
    form.reset();
    QDir::setCurrent(QDir::tempPath());
  }

  std::unique_ptr<TmainForm> form;

 private:
  static constexpr int kTracks = 20;

  /// A disc of kTracks three-minute tracks whose waveforms (a loud, busy pattern: every column
  /// drawn) are in the cache already; returns its identity.
  std::string fillWaveforms() {
    const std::string cacheFolder = dir_.filePath(QStringLiteral("cache")).toStdString();
    const DiscToc toc = test::TocBuilder::seconds(std::vector<int>(kTracks, 180));
    const WaveformCache cache(cacheFolder);
    for (const TocTrack& t : toc.tracks) {
      TrackWaveform w;
      for (int c = 0; c < 180; ++c) {
        w.peak.push_back(uint8_t(150 + (c * 37 + t.number * 11) % 105));
        w.rms.push_back(uint8_t(60 + (c * 53 + t.number * 7) % 80));
      }
      w.loudness = -14.0 - t.number % 5;
      cache.store(toc, t, w);
    }
    // Every track comes from the cache: the disc is never read, only its table of contents asked.
    const test::FakeDisc disc(toc);
    waveforms_ = std::make_unique<WaveformLibrary>(cacheFolder, [disc](const std::string&) {
      return DiscOrigin{
          [disc] { return std::unique_ptr<DiscSource>(std::make_unique<test::FakeDisc>(disc)); }, -1};
    });
    return disc.diskId();
  }
  QTemporaryDir dir_;
  std::unique_ptr<WaveformLibrary> waveforms_;
  test::SimClock clock_;
  test::SimPump pump_{clock_};
  test::SimTicker timer1_{clock_};
  test::ScriptedDialogs dialogs_;
  test::FakeAuxMixer mixer_{
      {{kTechnologyAuxIn, 0xFFFFFFFF}, {kTechnologyCdAudio, 0xFFFFFFFF}, {kTechnologyMaster, 0xFFFFFFFF}}};
  CDDrive drives_{dialogs_};
  std::unique_ptr<Services> services_;
};

void BM_PosValidate500(benchmark::State& state) {
  BenchWindow w;
  for (auto _ : state) w.form->mix->posValidate();
  state.SetItemsProcessed(state.iterations() * kEntries);
  // The updates it schedules are painted between user actions; they are not part of the layout.
  QCoreApplication::processEvents();
}
BENCHMARK(BM_PosValidate500)->Unit(benchmark::kMicrosecond);

// The same with every entry's loudness known: each layout also brings the set list's loudness
// marks up to date.
void BM_PosValidate500Waveforms(benchmark::State& state) {
  BenchWindow w(true);
  for (auto _ : state) w.form->mix->posValidate();
  state.SetItemsProcessed(state.iterations() * kEntries);
  QCoreApplication::processEvents();
}
BENCHMARK(BM_PosValidate500Waveforms)->Unit(benchmark::kMicrosecond);

void BM_PaintVisibleTimeline500(benchmark::State& state) {
  BenchWindow w;
  ScrollBox* timeline = w.form->sbSet;
  timeline->setScrollPos(timeline->scrollRange() / 2);  // the middle of the set: entries on both rows
  QWidget* view = timeline->viewport();
  QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    view->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintVisibleTimeline500)->Unit(benchmark::kMicrosecond);

void BM_ScrollAndPaintTimeline500(benchmark::State& state) {
  // Scrolling by the scroll bar's step of 20 pixels and painting the view each time: what dragging
  // the thumb asks for.
  BenchWindow w;
  ScrollBox* timeline = w.form->sbSet;
  QWidget* view = timeline->viewport();
  QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
  int pos = 0;
  for (auto _ : state) {
    pos = (pos + 20) % std::max(1, timeline->scrollRange());
    timeline->setScrollPos(pos);
    view->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ScrollAndPaintTimeline500)->Unit(benchmark::kMicrosecond);

// The same with every entry's waveform beneath it: the target is 2 ms for the visible part.
void BM_PaintVisibleTimeline500Waveforms(benchmark::State& state) {
  BenchWindow w(true);
  ScrollBox* timeline = w.form->sbSet;
  timeline->setScrollPos(timeline->scrollRange() / 2);
  QWidget* view = timeline->viewport();
  QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    view->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintVisibleTimeline500Waveforms)->Unit(benchmark::kMicrosecond);

void BM_ScrollAndPaintTimeline500Waveforms(benchmark::State& state) {
  BenchWindow w(true);
  ScrollBox* timeline = w.form->sbSet;
  QWidget* view = timeline->viewport();
  QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
  int pos = 0;
  for (auto _ : state) {
    pos = (pos + 20) % std::max(1, timeline->scrollRange());
    timeline->setScrollPos(pos);
    view->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ScrollAndPaintTimeline500Waveforms)->Unit(benchmark::kMicrosecond);

void BM_SaveAndLoadSet500(benchmark::State& state) {
  BenchWindow w;
  for (auto _ : state) {
    w.form->mix->saveSet(QStringLiteral("bench.cds"));
    w.form->mix->loadSet(QStringLiteral("bench.cds"));
    // What the event loop does next: polish and show the new entries, paint the view.
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_SaveAndLoadSet500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korbix

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(korbix::appFont());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
