// The real-time outputs. This machine may have no sound card, so the PortAudio tests play on ALSA's
// "null" plugin, declared in an ALSA configuration of the test's own (ALSA_CONFIG_PATH): it opens
// like a card and throws the audio away. It is not paced by any clock, so the tests only wait for
// something to have happened, never for an amount of time to pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "outputs/cue_device_output.h"
#include "outputs/cue_ring.h"
#include "outputs/null_output.h"
#include "outputs/portaudio_output.h"
#include "outputs/sound_output.h"
#include "test_discs.h"
#include "wait_for.h"

namespace korbix {
namespace {

using test::waitFor;

constexpr const char* kNullDevice = "korbix_test_null";

class SoundOutputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    config_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("korbix-asound-" + std::to_string(getpid()) + ".conf"));
    // The first line pulls in the system's own configuration, since the variable replaces the
    // default file and would otherwise hide its definitions. The stream is a temporary, so the
    // file is written and closed by the end of this statement, before ALSA is pointed at it.
    std::ofstream(*config_) << "</usr/share/alsa/alsa.conf>\npcm." << kNullDevice << " { type null }\n";
    const char* before = std::getenv("ALSA_CONFIG_PATH");
    // Copied, because the setenv below may invalidate the pointer getenv gave. Null stands for
    // "was not set", which the teardown must tell from any value.
    saved_ = before ? new std::string(before) : nullptr;
    setenv("ALSA_CONFIG_PATH", config_->c_str(), 1);
  }
  static void TearDownTestSuite() {
    if (saved_) {
      setenv("ALSA_CONFIG_PATH", saved_->c_str(), 1);
    } else {
      unsetenv("ALSA_CONFIG_PATH");
    }
    std::filesystem::remove(*config_);
    delete config_;
    delete saved_;
  }

  SoundOutputTest() {
    engine_.setSource(0, &disc_);
    engine_.seek(0, kStart, kEnd);
  }

  static inline std::filesystem::path* config_ = nullptr;
  static inline std::string* saved_ = nullptr;
  static constexpr SampleFrames kStart{0};
  static constexpr SampleFrames kEnd{10 * int64_t{kSampleRate}};
  test::FakeDisc disc_{test::TocBuilder::seconds({10})};
  AudioEngine engine_{DiscReader::Mode::threaded};
};

TEST_F(SoundOutputTest, PortAudioPlaysOnTheAlsaNullDeviceAndStops) {
  std::string whyNot;
  PortAudioOptions options;
  options.device = kNullDevice;
  options.framesPerBuffer = 256;
  auto output = PortAudioOutput::open(engine_, options, &whyNot);
  ASSERT_TRUE(output) << whyNot;
  EXPECT_FALSE(output->resampling());
  EXPECT_NE(output->name().find(kNullDevice), std::string::npos) << output->name();

  engine_.play(0, kStart, kEnd, kEnd);
  ASSERT_TRUE(output->start());
  EXPECT_TRUE(waitFor([&] { return output->callbacks() >= 20 && engine_.status(0).frame.count() > 0; }));
  output->stop();
  EXPECT_FALSE(output->running());
  EXPECT_GE(engine_.renderedFrames().count(), 20 * 256);

  // Stopped means stopped: the control thread takes the commands up itself again.
  const int64_t rendered = engine_.renderedFrames().count();
  engine_.stop(0);
  EXPECT_FALSE(engine_.status(0).playing);
  EXPECT_EQ(engine_.renderedFrames().count(), rendered);
}

TEST_F(SoundOutputTest, PortAudioResamplesForADeviceAtAnotherRate) {
  std::string whyNot;
  PortAudioOptions options;
  options.device = kNullDevice;
  options.deviceRate = 48000;
  auto output = PortAudioOutput::open(engine_, options, &whyNot);
  ASSERT_TRUE(output) << whyNot;
  EXPECT_TRUE(output->resampling());
  EXPECT_NE(output->name().find("48000 Hz"), std::string::npos) << output->name();

  engine_.play(0, kStart, kEnd, kEnd);
  ASSERT_TRUE(output->start());
  EXPECT_TRUE(waitFor([&] { return output->callbacks() >= 50; }));
  output->stop();
  // 44.1 kHz in for 48 kHz out, give or take what the resampler holds back.
  const double deviceFrames = static_cast<double>(output->callbacks()) * 512;
  EXPECT_GT(engine_.renderedFrames().count(), 0);
  EXPECT_LT(static_cast<double>(engine_.renderedFrames().count()), deviceFrames);
}

// The null device is not paced, so a short quiet (in device frames) passes within milliseconds.
constexpr int64_t kShortQuiet = 4096;

// Opens the null device with a given quiet before it pauses. gtest's ASSERT macros need a void
// function, so a failure is only recorded here and the caller must still check for null.
std::unique_ptr<PortAudioOutput> openPausing(AudioEngine& engine, double rate, int64_t quiet) {
  std::string whyNot;
  PortAudioOptions options;
  options.device = kNullDevice;
  options.framesPerBuffer = 256;
  options.deviceRate = rate;
  options.pauseAfterQuietFrames = quiet;
  auto output = PortAudioOutput::open(engine, options, &whyNot);
  EXPECT_TRUE(output) << whyNot;
  return output;
}

TEST_F(SoundOutputTest, AQuietStreamPausesAndTheNextCommandPlaysAgain) {
  for (double rate : {0.0, 48000.0}) {
    SCOPED_TRACE(rate);
    auto output = openPausing(engine_, rate, kShortQuiet);
    ASSERT_TRUE(output);
    ASSERT_TRUE(output->start());
    ASSERT_TRUE(waitFor([&] { return output->paused(); }));
    EXPECT_EQ(output->pauses(), 1u);
    EXPECT_TRUE(output->running());

    // A seek waits for a render to step to its audio: the wake-up must start the stream for it.
    const SampleFrames elsewhere(5 * int64_t{kSampleRate});
    EXPECT_TRUE(engine_.seek(0, elsewhere, kEnd));
    EXPECT_EQ(engine_.status(0).frame.count(), elsewhere.count());

    engine_.play(0, elsewhere, kEnd, kEnd);
    EXPECT_TRUE(waitFor([&] { return engine_.status(0).frame.count() >= elsewhere.count() + 8 * 256; }));
    // Quiet again once the voice stops, and paused again.
    engine_.stop(0);
    EXPECT_TRUE(waitFor([&] { return output->paused() && output->pauses() >= 2; }));
    output->stop();
    EXPECT_FALSE(output->running());
    EXPECT_FALSE(output->paused());
    engine_.seek(0, kStart, kEnd);
  }
}

TEST_F(SoundOutputTest, AStreamPausesOnlyAfterItsQuietAndNeverWhilePlaying) {
  struct Case {
    const char* what;
    int64_t quiet;
    bool play;
  };
  const Case cases[] = {
      {"playing", kShortQuiet, true},
      {"never pausing", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto output = openPausing(engine_, 0, c.quiet);
    ASSERT_TRUE(output);
    if (c.play) engine_.play(0, kStart, kEnd, kEnd);
    ASSERT_TRUE(output->start());
    // Many times the quiet it would pause after, in callbacks of 256 frames.
    EXPECT_TRUE(waitFor([&] { return output->callbacks() >= 8 * kShortQuiet / 256; }));
    EXPECT_EQ(output->pauses(), 0u);
    EXPECT_FALSE(output->paused());
    output->stop();
    engine_.stop(0);
  }
}

TEST_F(SoundOutputTest, WithoutAUsableDeviceTheFallbackIsASilentClockAndSaysWhy) {
  PortAudioOptions options;
  options.device = "no such sound card";
  SoundOutputChoice choice = openSoundOutput(engine_, options);
  ASSERT_TRUE(choice.output);
  EXPECT_EQ(choice.output->name(), "no sound output (silent)");
  EXPECT_EQ(choice.problem,
            "No sound: there is no sound output device called \"no such sound card\". "
            "The CD drives play on silently.");

  engine_.play(0, kStart, kEnd, kEnd);
  ASSERT_TRUE(choice.output->start());
  EXPECT_TRUE(
      waitFor([&] { return engine_.status(0).frame.count() >= 2 * NullOutput::kDefaultBlockFrames; }));
  choice.output->stop();
  const int64_t rendered = engine_.renderedFrames().count();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // more than two blocks' time
  EXPECT_EQ(engine_.renderedFrames().count(), rendered);
}

TEST_F(SoundOutputTest, TheSilentClockLeftIdleStillPlaysWhatIsAskedOfItAndSeeksWhileIdle) {
  NullOutput output(engine_);
  ASSERT_TRUE(output.start());
  // Nothing plays: after its first block it has nothing to render until a command comes.
  ASSERT_TRUE(waitFor([&] { return engine_.renderedFrames().count() > 0; }));
  // A seek waits for its audio, which a render must step to.
  const SampleFrames elsewhere(5 * int64_t{kSampleRate});
  EXPECT_TRUE(engine_.seek(0, elsewhere, kEnd));
  EXPECT_EQ(engine_.status(0).frame.count(), elsewhere.count());
  engine_.play(0, elsewhere, kEnd, kEnd);
  EXPECT_TRUE(waitFor([&] {
    return engine_.status(0).frame.count() >= elsewhere.count() + 4 * NullOutput::kDefaultBlockFrames;
  }));
  engine_.stop(0);
  EXPECT_TRUE(waitFor([&] { return !engine_.status(0).playing; }));
  engine_.play(0, kStart, kEnd, kEnd);
  EXPECT_TRUE(
      waitFor([&] { return engine_.status(0).frame.count() >= 4 * NullOutput::kDefaultBlockFrames; }));
  output.stop();
}

TEST_F(SoundOutputTest, CueChannelsOpenTheDeviceWithFourChannels) {
  for (double rate : {0.0, 48000.0}) {
    SCOPED_TRACE(rate);
    PortAudioOptions options;
    options.device = kNullDevice;
    options.cueChannels = true;
    options.deviceRate = rate;
    SoundOutputChoice choice = openSoundOutput(engine_, options);
    ASSERT_TRUE(choice.output);
    EXPECT_TRUE(choice.cue);
    EXPECT_EQ(choice.problem, "");
    EXPECT_NE(choice.output->name().find("headphones on channels 3 and 4"), std::string::npos)
        << choice.output->name();
    engine_.setCueSend(0, true);
    engine_.play(0, kStart, kEnd, kEnd);
    const int64_t before = engine_.renderedFrames().count();
    ASSERT_TRUE(choice.output->start());
    EXPECT_TRUE(waitFor([&] { return engine_.renderedFrames().count() >= before + 20 * 512; }));
    choice.output->stop();
    engine_.stop(0);
  }
}

TEST_F(SoundOutputTest, AMissingHeadphoneDeviceLeavesTheMasterPlayingAndSaysWhy) {
  PortAudioOptions options;
  options.device = kNullDevice;
  options.cueDevice = "no such headset";
  SoundOutputChoice choice = openSoundOutput(engine_, options);
  ASSERT_TRUE(choice.output);
  EXPECT_FALSE(choice.cue);
  EXPECT_EQ(choice.problem,
            "No headphone cue: there is no sound output device called \"no such headset\". "
            "The master plays on its own.");
  EXPECT_NE(choice.output->name().find(kNullDevice), std::string::npos) << choice.output->name();
  engine_.play(0, kStart, kEnd, kEnd);
  const int64_t before = engine_.renderedFrames().count();
  ASSERT_TRUE(choice.output->start());
  EXPECT_TRUE(waitFor([&] { return engine_.renderedFrames().count() >= before + 20 * 512; }));
  choice.output->stop();
}

TEST_F(SoundOutputTest, AHeadphoneDeviceOfTheirOwnTakesTheCueStreamFromTheMaster) {
  PortAudioOptions options;
  options.device = kNullDevice;
  options.framesPerBuffer = 256;
  options.cueDevice = kNullDevice;
  SoundOutputChoice choice = openSoundOutput(engine_, options);
  ASSERT_TRUE(choice.output);
  EXPECT_TRUE(choice.cue);
  EXPECT_EQ(choice.problem, "");
  EXPECT_NE(choice.output->name().find("headphones: "), std::string::npos) << choice.output->name();
  engine_.setCueSend(0, true);
  engine_.play(0, kStart, kEnd, kEnd);
  const int64_t before = engine_.renderedFrames().count();
  ASSERT_TRUE(choice.output->start());
  EXPECT_TRUE(waitFor([&] { return engine_.renderedFrames().count() >= before + 40 * 256; }));
  choice.output->stop();
  EXPECT_FALSE(choice.output->running());
}

TEST_F(SoundOutputTest, TheHeadphoneDeviceWaitsForItsTargetThenPlaysTheStreamOffWithoutRunningDry) {
  std::string whyNot;
  auto cue = CueDeviceOutput::open(kNullDevice, 256, &whyNot);
  ASSERT_TRUE(cue) << whyNot;
  const size_t target = CueDeviceOutput::targetFill(256);
  constexpr size_t kPiece = 128;  // as a master's callbacks put the stream in
  std::vector<float> piece(2 * kPiece, 0.25f);
  const auto pushPieces = [&](size_t frames) {
    for (size_t done = 0; done < frames; done += kPiece) cue->ring().push(piece.data(), kPiece);
  };
  pushPieces(target / 4);
  ASSERT_TRUE(cue->start());
  EXPECT_TRUE(waitFor([&] { return cue->callbacks() >= 20; }));
  // Short of its target it takes nothing yet: the stream must not run dry as it starts.
  EXPECT_EQ(cue->ring().fill(), target / 4);
  pushPieces(target - target / 4);
  // Once there it plays the stream off (this device is paced by no clock, so it soon has too little
  // for a callback), and then waits again: it never plays a gap of silence inside the stream.
  EXPECT_TRUE(waitFor([&] { return cue->ring().fill() < target / 2; }));
  const uint64_t callbacks = cue->callbacks();
  EXPECT_TRUE(waitFor([&] { return cue->callbacks() >= callbacks + 20; }));
  EXPECT_GT(cue->ring().fill(), 0u);
  EXPECT_EQ(cue->starvedFrames(), 0u);
  cue->stop();
  EXPECT_FALSE(cue->running());
}

TEST(CueRing, PassesFramesInOrderAndDropsWhatDoesNotFit) {
  CueRing ring(4, 4096, [] { return 0.0; });
  const float in[] = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6};
  EXPECT_EQ(ring.push(in, 3), 3u);
  float out[12] = {};
  EXPECT_EQ(ring.pop(out, 2), 2u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[3], -2);
  EXPECT_EQ(ring.push(in + 6, 3), 3u);  // wraps round the end
  EXPECT_EQ(ring.fill(), 4u);
  EXPECT_EQ(ring.push(in, 2), 0u);
  EXPECT_EQ(ring.dropped(), 2u);
  EXPECT_EQ(ring.skip(1), 1u);
  EXPECT_EQ(ring.pop(out, 6), 3u);
  const float expected[] = {4, -4, 5, -5, 6, -6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

// The cue is the master negated, so each output value tells which stream it came from. The
// function is static, so no device is opened.
TEST(CueInterleave, PutsTheMasterOnChannelsOneAndTwoTheCueOnThreeAndFour) {
  const float master[] = {1, 2, 3, 4, 5, 6};
  const float cue[] = {-1, -2, -3, -4, -5, -6};
  float out[12] = {};
  PortAudioOutput::interleaveCue(master, cue, out, 3);
  const float expected[] = {1, 2, -1, -2, 3, 4, -3, -4, 5, 6, -5, -6};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

// A name made up of digits is taken as a device number, and the message then speaks of a number
// instead of a name.
TEST_F(SoundOutputTest, ADeviceChosenByNumberMustExist) {
  std::string whyNot;
  PortAudioOptions options;
  options.device = "9999";
  EXPECT_FALSE(PortAudioOutput::open(engine_, options, &whyNot));
  EXPECT_EQ(whyNot, "there is no sound output device number 9999");
}

// Other devices may be listed too, depending on the machine, so only the presence of the test's
// own is checked.
TEST_F(SoundOutputTest, TheTestDeviceIsListed) {
  bool found = false;
  for (const SoundDevice& device : listSoundDevices()) found = found || device.name == kNullDevice;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace korbix
