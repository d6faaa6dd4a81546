// The output on a sound server of its own: a private PulseAudio daemon with a null sink, whose
// monitor the test records. Skipped where the daemon is not installed.
#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "outputs/pulseaudio_output.h"
#include "outputs/sound_output.h"
#include "test_discs.h"
#include "wait_for.h"

extern char** environ;

namespace korbix {
namespace {

using test::waitFor;

/// A PulseAudio daemon of the test's own, on a socket in a folder of its own, with one null sink;
/// PULSE_SERVER points the program's client library at it.
class PrivateSoundServer {
 public:
  PrivateSoundServer() {
    folder_ = std::filesystem::temp_directory_path() / ("korbix-pulse-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    socket_ = (folder_ / "native").string();
    const std::string runtime = "XDG_RUNTIME_DIR=" + folder_.string();
    const std::string home = "HOME=" + folder_.string();
    const std::string protocol = "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--use-pid-file=no",
                                     "--log-level=error",
                                     protocol,
                                     // Without rewinds: a sink that mixed ahead as silence and then mixes the
                                     // new audio again over it gives a real card the new audio, but its
                                     // monitor has already handed the silence on and loses that stretch.
                                     "--load=module-null-sink sink_name=test norewinds=1",
                                     "--load=module-always-sink"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {runtime, home, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    if (pid_ != 0 && waitFor([this] { return std::filesystem::exists(socket_); }, std::chrono::seconds(10))) {
      const char* before = std::getenv("PULSE_SERVER");
      if (before != nullptr) saved_ = before;
      setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
      up_ = true;
    }
  }
  ~PrivateSoundServer() {
    if (up_) {
      if (saved_.empty()) {
        unsetenv("PULSE_SERVER");
      } else {
        setenv("PULSE_SERVER", saved_.c_str(), 1);
      }
    }
    if (pid_ != 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  bool up() const { return up_; }

 private:
  std::filesystem::path folder_;
  std::string socket_;
  std::string saved_;
  pid_t pid_ = 0;
  bool up_ = false;
};

/// The null sink's monitor, recorded on a thread of its own at a short latency.
class Monitor {
 public:
  Monitor() {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(kSampleRate), 2};
    pa_buffer_attr attr{static_cast<uint32_t>(-1), static_cast<uint32_t>(-1), static_cast<uint32_t>(-1),
                        static_cast<uint32_t>(-1), 5 * 441 * 8};
    simple_ = pa_simple_new(nullptr, "monitor", PA_STREAM_RECORD, "test.monitor", "monitor", &spec, nullptr,
                            &attr, nullptr);
    if (simple_ != nullptr) thread_ = std::thread([this] { run(); });
  }
  ~Monitor() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
    if (simple_ != nullptr) pa_simple_free(simple_);
  }
  bool ok() const { return simple_ != nullptr; }
  /// Every frame recorded so far: the disc frame it carries at unity gain, -1 for silence.
  std::vector<int64_t> heard() {
    std::lock_guard lock(mutex_);
    return heard_;
  }

 private:
  void run() {
    std::vector<float> buffer(2 * 256);
    while (!quit_) {
      if (pa_simple_read(simple_, buffer.data(), buffer.size() * sizeof(float), nullptr) < 0) return;
      std::lock_guard lock(mutex_);
      for (size_t i = 0; i < buffer.size(); i += 2)
        heard_.push_back(test::decodeFrame(buffer[i], buffer[i + 1]));
    }
  }
  pa_simple* simple_ = nullptr;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  std::mutex mutex_;
  std::vector<int64_t> heard_;
};

// Short, so that the stream corks within a test: a tenth of a second.
constexpr int64_t kQuickCork = kSampleRate / 10;
constexpr SampleFrames kStart{0};
constexpr SampleFrames kEnd{10 * int64_t{kSampleRate}};

class PulseAudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.up()) GTEST_SKIP() << "no pulseaudio daemon to start (the package pulseaudio)";
    engine_.setSource(0, &disc_);
  }
  PrivateSoundServer server_;
  test::FakeDisc disc_{test::TocBuilder::seconds({10})};
  AudioEngine engine_{DiscReader::Mode::threaded};
};

TEST_F(PulseAudioOutputTest, ACorkedStreamPlaysTheNextCommandFromItsFirstSample) {
  std::string whyNot;
  auto output = PulseAudioOutput::open(engine_, 512, &whyNot, kQuickCork);
  ASSERT_TRUE(output) << whyNot;
  EXPECT_EQ(output->name(), "sound server: test");
  Monitor monitor;
  ASSERT_TRUE(monitor.ok());
  ASSERT_TRUE(waitFor([&] { return monitor.heard().size() >= kSampleRate / 10; })) << "the monitor records";
  ASSERT_TRUE(output->start());
  // The start's own wake-up uncorks the stream once: the plays below come after it has corked again.
  ASSERT_TRUE(waitFor([&] { return output->pauses() >= 1; }));

  for (const SampleFrames from : {SampleFrames(kSampleRate), SampleFrames(5 * int64_t{kSampleRate})}) {
    SCOPED_TRACE(from.count());
    ASSERT_TRUE(waitFor([&] { return output->paused(); }));
    // A seek waits for a render to step to its audio: the wake-up must uncork the stream for it.
    EXPECT_TRUE(engine_.seek(0, from, kEnd));
    const size_t before = monitor.heard().size();
    const uint64_t underflowsBefore = output->underflows();
    engine_.play(0, from, from + SampleFrames(kSampleRate / 2), kEnd);
    // Played to its end, then corked after its quiet; the monitor a little behind.
    ASSERT_TRUE(waitFor([&] { return !engine_.status(0).playing && output->paused(); }));
    const size_t played = monitor.heard().size();
    ASSERT_TRUE(waitFor([&] { return monitor.heard().size() > played + kSampleRate / 10; }));
    // The start from its very first frame, nothing skipped: what an uncork could lose. A server on
    // a loaded machine may play a moment of silence of its own, even within the first buffers; it
    // never plays a frame twice or out of order, and the half second ends on its last frame. Only
    // a server that ran dry (the client thread it asks starved by the machine, not the program)
    // may drop frames of its own: then just their order is checked.
    const bool ranDry = output->underflows() != underflowsBefore;
    if (ranDry) std::cerr << "the sound server ran dry during the play from " << from.count() << "\n";
    const std::vector<int64_t> heard = monitor.heard();
    auto first = std::find_if(heard.begin() + static_cast<std::ptrdiff_t>(before), heard.end(),
                              [](int64_t f) { return f >= 0; });
    ASSERT_NE(first, heard.end());
    if (!ranDry) ASSERT_EQ(*first, from.count()) << "the first frame heard is the first frame played";
    int64_t last = *first;
    for (auto f = first + 1; f != heard.end(); ++f) {
      if (*f < 0) continue;
      if (ranDry) {
        ASSERT_GT(*f, last) << "a frame repeated or out of order after " << last;
      } else {
        ASSERT_EQ(*f, last + 1) << "a frame lost, repeated or out of order after " << last;
      }
      last = *f;
    }
    EXPECT_EQ(last, from.count() + kSampleRate / 2 - 1) << "the half second ends on its last frame";
  }
  EXPECT_GE(output->pauses(), 2u) << "corked again after each play";
  output->stop();
  EXPECT_FALSE(output->running());
}

TEST_F(PulseAudioOutputTest, TheDefaultDeviceGoesToTheServersOwnStreamANamedOneDoesNot) {
  PortAudioOptions options;
  SoundOutputChoice server = openSoundOutput(engine_, options);
  EXPECT_EQ(server.output->name(), "sound server: test");
  server.output.reset();
  options.soundServer = false;
  options.device = "no such sound card";
  SoundOutputChoice named = openSoundOutput(engine_, options);
  EXPECT_NE(named.output->name(), "sound server: test");
}

}  // namespace
}  // namespace korbix
