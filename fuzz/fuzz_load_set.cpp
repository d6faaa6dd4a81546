// libFuzzer target: the whole load of a set file into the main window, then what the program does
// with a loaded set: the layout, painting the timeline, the envelopes, saving it again. Hostile
// marks, lengths and points must not crash, overflow or hang; memory follows the file's size.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "device/cd_drive.h"
#include "runtime/clock.h"
#include "quiet_dialogs.h"
#include "runtime/dialogs.h"
#include "engine/memory_mixer.h"
#include "runtime/pump.h"
#include "runtime/qt_ticker.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "shell/main_form.h"

namespace {

struct Window {
  Window() {
    // The working directory stays as it is: libFuzzer's corpus paths may be relative to it.
    services =
        std::make_unique<korbix::Services>(korbix::Services{clock, pump, ticker, dialogs, drives, mixer});
    form = std::make_unique<korbix::TmainForm>(*services);
    form->show();
  }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QTemporaryDir dir;
  korbix::RealClock clock;
  korbix::RealPump pump;
  korbix::QtTicker ticker;
  korbix::fuzz::QuietDialogs dialogs;
  korbix::CDDrive drives{dialogs};
  korbix::MemoryMixer mixer;
  std::unique_ptr<korbix::Services> services;
  std::unique_ptr<korbix::TmainForm> form;
};

Window& window() {
  static int argc = 1;
  static char name[] = "load_set_fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);  // lives for the whole run
  }();
  (void)app;
  static Window* w = new Window;  // as long as the application
  return *w;
}

}  // namespace

// fontconfig keeps one-time allocations of its own that it never frees, once the first text is laid
// out; they are not leaks of the set editor.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Window& w = window();
  {
    QFile file(w.path(QStringLiteral("fuzz.cds")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  korbix::tSetMix& mix = *w.form->mix;
  mix.loadSet(w.path(QStringLiteral("fuzz.cds")));
  for (int i = 0; i < mix.count(); ++i) {
    const korbix::tSongShape& e = *mix.entry(i);
    for (int32_t p : {1, e.startFrame, e.mixFrame, e.endFrame, e.lengthFrames, INT32_MAX, INT32_MIN})
      (void)korbix::envelopeChannelLevel(e, p);
    mix.selectEntry(i);
  }
  mix.setSBPos(mix.count() - 1);
  QImage image(w.form->sbSet->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  w.form->sbSet->viewport()->render(&image);
  mix.saveSet(w.path(QStringLiteral("again.cds")));
  QCoreApplication::processEvents();
  return 0;
}
