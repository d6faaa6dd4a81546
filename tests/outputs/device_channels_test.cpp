// How many channels a device really plays, on a PulseAudio server of the test's own with a
// two-channel and a four-channel sink, each reached through an ALSA device of ALSA's pulse plugin
// (declared in an ALSA configuration of the test's own). Such a device opens with four channels
// whatever its sink has, so the headphones on its channels 3 and 4 must be refused on the
// two-channel sink, where the server would mix them into the master.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/audio_engine.h"
#include "outputs/device_channels.h"
#include "outputs/portaudio_session.h"
#include "outputs/sound_output.h"

namespace korbix {
namespace {

namespace fs = std::filesystem;

bool onPath(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

/// Sets an environment variable for as long as this lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* before = std::getenv(name)) saved_ = before;
    had_ = std::getenv(name) != nullptr;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, saved_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

class DeviceChannelsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!onPath("pulseaudio") || !fs::exists("/usr/share/alsa/alsa.conf.d/50-pulseaudio.conf")) return;
    dir_ = new fs::path(fs::temp_directory_path() / ("korbix-pulse-" + std::to_string(getpid())));
    fs::create_directories(*dir_);
    const fs::path socket = *dir_ / "native";
    server_ = fork();
    if (server_ == 0) {
      // Its state and cookie in the test's folder, not in the user's.
      setenv("HOME", dir_->c_str(), 1);
      setenv("XDG_RUNTIME_DIR", dir_->c_str(), 1);
      setenv("XDG_CONFIG_HOME", dir_->c_str(), 1);
      const std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socket.string();
      execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--log-target=stderr", "--log-level=0", ("--load=" + protocol).c_str(),
             "--load=module-null-sink sink_name=two channels=2",
             "--load=module-null-sink sink_name=four channels=4", static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(socket) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!fs::exists(socket)) return;
    server_address_ = new std::string("unix:" + socket.string());
    config_ = new fs::path(*dir_ / "asound.conf");
    std::ofstream(*config_) << "</usr/share/alsa/alsa.conf>\n"
                            << "pcm.korbix_test_two { type pulse device two }\n"
                            << "pcm.korbix_test_four { type pulse device four }\n"
                            << "pcm.korbix_test_null { type null }\n";
  }
  static void TearDownTestSuite() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    if (dir_) fs::remove_all(*dir_);
    delete dir_;
    delete config_;
    delete server_address_;
    dir_ = nullptr;
    config_ = nullptr;
    server_address_ = nullptr;
    server_ = -1;
  }

  void SetUp() override {
    if (!server_address_) GTEST_SKIP() << "needs pulseaudio and ALSA's pulse plugin (scripts/deps.sh)";
    server_env_ = std::make_unique<ScopedEnv>("PULSE_SERVER", *server_address_);
    config_env_ = std::make_unique<ScopedEnv>("ALSA_CONFIG_PATH", config_->string());
  }

  AudioEngine engine_{DiscReader::Mode::synchronous};

 private:
  static inline fs::path* dir_ = nullptr;
  static inline fs::path* config_ = nullptr;
  static inline std::string* server_address_ = nullptr;
  static inline pid_t server_ = -1;
  std::unique_ptr<ScopedEnv> server_env_;
  std::unique_ptr<ScopedEnv> config_env_;
};

TEST_F(DeviceChannelsTest, TheSinkBehindAnAlsaDeviceOfThePulsePluginIsFoundInAlsasConfiguration) {
  const struct {
    const char* pcm;
    std::optional<std::string> sink;
  } cases[] = {
      {"korbix_test_two", "two"},
      {"korbix_test_four", "four"},
      {"pulse", ""},  // the server's default sink
      {"korbix_test_null", std::nullopt},
      {"no_such_device", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pulseSinkOfAlsaPcm(c.pcm), c.sink) << c.pcm;
}

TEST_F(DeviceChannelsTest, TheServerSaysHowManyChannelsASinkHas) {
  EXPECT_EQ(pulseSinkChannels("two"), 2);
  EXPECT_EQ(pulseSinkChannels("four"), 4);
  EXPECT_EQ(pulseSinkChannels(""), 2) << "the default sink, the first loaded";
  EXPECT_EQ(pulseSinkChannels("no_such_sink"), std::nullopt);
  ScopedEnv away("PULSE_SERVER", "unix:/nonexistent/korbix-test-socket");
  EXPECT_EQ(pulseSinkChannels("two"), std::nullopt) << "no server to ask";
}

TEST_F(DeviceChannelsTest, HeadphonesOnChannelsThreeAndFourNeedASinkWithFourChannels) {
  const struct {
    const char* device;
    bool cue;
    std::string problem;
  } cases[] = {
      {"korbix_test_two", false,
       "No headphone cue: the sound device ALSA: korbix_test_two has 2 channels, no channels 3 and 4. "
       "The master plays on its own."},
      {"korbix_test_four", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    PortAudioOptions options;
    options.device = c.device;
    options.cueChannels = true;
    SoundOutputChoice choice = openSoundOutput(engine_, options);
    ASSERT_TRUE(choice.output);
    EXPECT_EQ(choice.cue, c.cue);
    EXPECT_EQ(choice.problem, c.problem);
    // The master alone on the two-channel sink, both on the four-channel one.
    EXPECT_EQ(choice.output->name().find("channels 3 and 4") != std::string::npos, c.cue)
        << choice.output->name();
  }
}

}  // namespace
}  // namespace korbix
