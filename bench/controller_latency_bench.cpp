// How long a controller's message takes to become the engine's command, in the program as it runs:
// the real window on two virtual drives holding the demo discs, the threaded engine on the paced
// null output, the controllers' ports on their thread, a JACK server of the benchmark's own (jackd
// on the dummy driver, 64-frame periods at 48 kHz) and a JACK client as the controller. The
// user-interface thread waits in its event loop between messages, as it does when nobody touches
// the window. CD1 plays; the controller presses "II" (CD1's pause, bound to a note) and moves
// CD1's fader (a controller), one message every 10 ms. Reported, in microseconds:
// - arrival_*: from the moment the message arrived at our port (its JACK client's process thread)
//   to the drive's pause or play call on the engine, or to the volume word's write to the engine
//   (target: under 2000 at the 99th percentile);
// - sent_*: from the JACK cycle in which the controller sent it, JACK's own passage included;
// and plug_in_found_ms: from the controller's client coming to its being found (target: < 1000).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "controller/binding_store.h"
#include "controller/binding_text.h"
#include "controller/controller_link.h"
#include "controller/inbound_queue.h"
#include "demo/demo_discs.h"
#include "demo_window.h"
#include "device/cd_drive.h"
#include "device/volume_channels.h"
#include "engine/audio_engine.h"
#include "engine/software_mixer.h"
#include "jack_midi_rig.h"
#include "outputs/null_output.h"
#include "runtime/clock.h"
#include "runtime/console_dialogs.h"
#include "runtime/pump.h"
#include "runtime/qt_ticker.h"
#include "shell/command_line.h"
#include "shell/controller_panel.h"
#include "shell/drive_setup.h"
#include "shell/main_form.h"

namespace korbix::bench {
namespace {

constexpr int kPresses = 300;
constexpr int kMoves = 300;
constexpr int kGapMs = 10;
const QString kController = QStringLiteral("latency controller");

/// A drive that says when the window gives it a play or a pause, and passes everything on.
class TimedDrive final : public CdDevice {
 public:
  TimedDrive(std::unique_ptr<CdDevice> inner, std::function<void()> onCommand)
      : inner_(std::move(inner)), onCommand_(std::move(onCommand)) {}
  std::string name() const override { return inner_->name(); }
  bool open() override { return inner_->open(); }
  std::optional<uint32_t> mode() override { return inner_->mode(); }
  std::optional<bool> mediaPresent() override { return inner_->mediaPresent(); }
  std::optional<std::string> mediaIdentity() override { return inner_->mediaIdentity(); }
  std::optional<int32_t> numberOfTracks() override { return inner_->numberOfTracks(); }
  std::optional<uint32_t> currentTrack() override { return inner_->currentTrack(); }
  std::string discTitle() override { return inner_->discTitle(); }
  std::vector<std::string> discTrackTitles() override { return inner_->discTrackTitles(); }
  std::optional<DiscToc> tableOfContents() override { return inner_->tableOfContents(); }
  std::optional<uint32_t> trackLength(uint32_t track) override { return inner_->trackLength(track); }
  std::optional<uint32_t> position() override { return inner_->position(); }
  bool play(uint32_t from, uint32_t to) override {
    const bool ok = inner_->play(from, to);
    onCommand_();
    return ok;
  }
  bool stop() override { return inner_->stop(); }
  bool pause() override {
    const bool ok = inner_->pause();
    onCommand_();
    return ok;
  }
  bool seek(uint32_t to) override { return inner_->seek(to); }
  bool setDoor(bool close) override { return inner_->setDoor(close); }
  bool armPlay(uint32_t from, uint32_t to, CdDevice& partner, uint32_t at) override {
    return inner_->armPlay(from, to, partner, at);
  }
  void disarm() override { inner_->disarm(); }
  std::optional<int32_t> armedStartLateness() override { return inner_->armedStartLateness(); }
  bool followEnvelope(uint32_t track, const Envelope* envelope) override {
    return inner_->followEnvelope(track, envelope);
  }
  SoftwareDrive* softwareDrive() override { return inner_->softwareDrive(); }

 private:
  std::unique_ptr<CdDevice> inner_;
  std::function<void()> onCommand_;
};

class TimedFinder final : public DriveFinder {
 public:
  TimedFinder(DriveFinder& inner, std::function<void()> onCommand) : inner_(inner), onCommand_(std::move(onCommand)) {}
  std::vector<std::unique_ptr<CdDevice>> findDrives() override {
    std::vector<std::unique_ptr<CdDevice>> drives;
    for (auto& d : inner_.findDrives()) drives.push_back(std::make_unique<TimedDrive>(std::move(d), onCommand_));
    return drives;
  }

 private:
  DriveFinder& inner_;
  std::function<void()> onCommand_;
};

/// The engine's mixer, saying when a volume word is written to the engine.
class TimedMixer final : public AuxMixer {
 public:
  TimedMixer(AuxMixer& inner, std::function<void()> onWrite) : inner_(inner), onWrite_(std::move(onWrite)) {}
  uint32_t deviceCount() const override { return inner_.deviceCount(); }
  uint16_t technology(uint32_t device) const override { return inner_.technology(device); }
  bool getVolume(uint32_t device, uint32_t& word) const override { return inner_.getVolume(device, word); }
  bool setVolume(uint32_t device, uint32_t word) override {
    const bool ok = inner_.setVolume(device, word);
    onWrite_();
    return ok;
  }

 private:
  AuxMixer& inner_;
  std::function<void()> onWrite_;
};

struct Latencies {
  std::vector<double> arrival;
  std::vector<double> sent;
};

void report(benchmark::State& state, const char* what, std::vector<double> us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  const auto at = [&us](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
  state.counters[std::string(what) + "_median_us"] = at(0.5);
  state.counters[std::string(what) + "_p99_us"] = at(0.99);
  state.counters[std::string(what) + "_max_us"] = us.back();
}

void BM_ControllerMessageToEngineCommand(benchmark::State& state) {
  if (!test::JackDummyServer::installed()) {
    state.SkipWithError("jackd is not installed (scripts/deps.sh installs jackd2)");
    return;
  }
  for (auto _ : state) {
    test::JackDummyServer server;
    if (!server.running()) {
      state.SkipWithError(server.problem().toStdString().c_str());
      return;
    }
    {
      DemoDrives start;
      NullOutput output(start.engine, 256);
      SoftwareMixer engineMixer(start.engine);

      ControllerLink* linkPtr = nullptr;
      test::JackMidiClient* deckPtr = nullptr;
      Latencies presses;
      Latencies moves;
      bool measuring = false;
      const auto stamp = [&](Latencies& into) {
        if (!measuring || linkPtr == nullptr || linkPtr->arrivalInHand() == 0) return;
        const int64_t now = InboundQueue::nowNs();
        into.arrival.push_back(static_cast<double>(now - linkPtr->arrivalInHand()) / 1000);
        into.sent.push_back(static_cast<double>(now - deckPtr->lastSentNs()) / 1000);
      };
      TimedFinder finder(start.setup.finder(), [&] { stamp(presses); });
      TimedMixer mixer(engineMixer, [&] { stamp(moves); });
      if (!start.open(&finder)) {
        state.SkipWithError("no drives");
        return;
      }
      RealPump pump;
      Services services = start.services(pump, mixer);
      TmainForm form(services);
      form.skipShutdownWrites();
      BindingStore store(start.folder.filePath(QStringLiteral("korbix.conf")));
      store.save(kController,
                 *parseMappingFile(QStringLiteral("note 1 36 button pause cd1\ncc 1 7 absolute volume cd1\n")).mapping);
      ControllerLink link(machineBackends("Korbix"));
      linkPtr = &link;
      QtTicker lampTicker;
      ControllerPanel panel(form, link, store, lampTicker);
      link.start(panel.controllers());
      if (!output.start()) {
        state.SkipWithError("no output");
        return;
      }
      // Plugged in while the window runs.
      const auto plugged = std::chrono::steady_clock::now();
      test::JackMidiClient deck(kController.toStdString());
      deckPtr = &deck;
      if (!deck.ok() || !test::waitUntil([&] { return panel.controllers().connectedNames().contains(kController); })) {
        state.SkipWithError("the controller was not found");
        return;
      }
      state.counters["plug_in_found_ms"] =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - plugged).count();
      form.lbCD1->setCurrentRow(0);
      form.sb1->click();
      // The fader takes CD1's slider where it stands, at the bottom.
      form.volumes->setChannelLevel(0, 0);
      deck.send({0xB0, 7, 0});
      test::waitUntil([] { return false; }, 100);

      measuring = true;
      int sent = 0;
      QEventLoop loop;
      QTimer pace;
      pace.setInterval(kGapMs);
      QObject::connect(&pace, &QTimer::timeout, [&] {
        if (sent < 2 * kPresses) {
          // A press and its release: "II" acts on the press.
          deck.send({static_cast<uint8_t>(sent % 2 == 0 ? 0x90 : 0x80), 36, static_cast<uint8_t>(sent % 2 == 0 ? 127 : 0)});
        } else if (sent < 2 * kPresses + kMoves) {
          const int i = sent - 2 * kPresses;
          // Up and down the fader's whole travel, a step at a time, as a hand moves it.
          deck.send({0xB0, 7, static_cast<uint8_t>(i % 254 < 127 ? i % 254 : 253 - i % 254)});
        } else {
          loop.quit();
        }
        ++sent;
      });
      pace.start();
      loop.exec();
      test::waitUntil([] { return false; }, 100);
      measuring = false;
      report(state, "press_arrival", presses.arrival);
      report(state, "press_sent", presses.sent);
      report(state, "fader_arrival", moves.arrival);
      report(state, "fader_sent", moves.sent);
      state.counters["presses_seen"] = static_cast<double>(presses.arrival.size());
      state.counters["fader_moves_seen"] = static_cast<double>(moves.arrival.size());
      output.stop();
      form.FormDestroy();
    }
  }
}

BENCHMARK(BM_ControllerMessageToEngineCommand)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace korbix::bench
