// The broadcast through a real Icecast 2 server on 127.0.0.1, as a listener hears it: the mix
// decoded from the mount equals the master's samples, the status page names each entry from its
// start, a server restarted mid-set is reconnected without the music waiting, a relay hands it all
// on, and a wrong password is said. Skipped where icecast2 is not installed.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <thread>

#include "broadcast/broadcast_session.h"
#include "engine/master_tap.h"
#include "icecast_server.h"

namespace korbix::test {
namespace {

constexpr int64_t kRate = 44100;
constexpr int64_t kChunkFrames = kRate / 10;
const StreamTitle kFirst{"Disc A", "Track 1"};
const StreamTitle kSecond{"Disc B", "Track 2"};

// The master of a short set: tones under a slow swell, different on each side, so that no stretch
// of it looks like another.
float masterSample(int64_t frame, int channel) {
  const double t = static_cast<double>(frame) / kRate;
  const double swell = 0.5 + 0.4 * std::sin(2 * M_PI * 0.3 * t);
  const double tone = channel == 0 ? std::sin(2 * M_PI * 440 * t) + 0.5 * std::sin(2 * M_PI * 1234.5 * t)
                                   : std::sin(2 * M_PI * 660 * t) + 0.3 * std::sin(2 * M_PI * 97 * t);
  return static_cast<float>(0.4 * swell * tone);
}

std::vector<float> masterChunk(int64_t first, int64_t frames) {
  std::vector<float> samples(static_cast<size_t>(frames) * 2);
  for (int64_t i = 0; i < frames; ++i) {
    samples[static_cast<size_t>(2 * i)] = masterSample(first + i, 0);
    samples[static_cast<size_t>(2 * i + 1)] = masterSample(first + i, 1);
  }
  return samples;
}

double correlation(const std::vector<float>& heard, int64_t firstFrame) {
  double sum = 0, heardEnergy = 0, masterEnergy = 0;
  for (size_t i = 0; i < heard.size(); ++i) {
    const double m = masterSample(firstFrame + static_cast<int64_t>(i / 2), static_cast<int>(i % 2));
    sum += heard[i] * m;
    heardEnergy += heard[i] * heard[i];
    masterEnergy += m * m;
  }
  return sum / std::sqrt(heardEnergy * masterEnergy);
}

/// The engine's side of a set that plays into a broadcast: the master's frames go into the tap in
/// real time (or `speed` times faster), the session's thread is this one.
class LiveSet {
 public:
  LiveSet(int port, const std::string& password) {
    BroadcastTarget target;
    target.host = "127.0.0.1";
    target.port = port;
    target.mount = IcecastServer::kMount;
    target.password = password;
    std::string whyNot;
    auto encoder = makeStreamEncoder(StreamCodec::vorbis, 128, &whyNot);
    auto connection = makeShoutConnection(target, &whyNot);
    session = std::make_unique<BroadcastSession>(tap, std::move(encoder), std::move(connection));
  }

  int64_t nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began_).count();
  }
  /// Passes (no music) until `done` or `timeoutMs`.
  bool passUntil(const std::function<bool()>& done, int64_t timeoutMs = 5000) {
    for (const int64_t until = nowMs() + timeoutMs; nowMs() < until;) {
      session->pass(nowMs());
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  /// Plays `frames` of the set at `speed` times real time, calling `each` after every pass.
  void play(int64_t frames, int speed, const std::function<void()>& each = {}) {
    for (int64_t done = 0; done < frames; done += kChunkFrames) {
      const int64_t n = std::min(kChunkFrames, frames - done);
      const std::vector<float> chunk = masterChunk(played, n);
      tap.capture(chunk.data(), static_cast<int>(n), SampleFrames(played));
      played += n;
      session->pass(nowMs());
      if (each) each();
      std::this_thread::sleep_for(std::chrono::milliseconds(100 / speed));
    }
  }

  MasterTap tap{kRate * 10};
  std::unique_ptr<BroadcastSession> session;
  int64_t played = 0;

 private:
  const std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

bool onAir(const LiveSet& set) { return set.session->status().state == BroadcastStatus::State::onAir; }

class IcecastBroadcastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!IcecastServer::available()) GTEST_SKIP() << "icecast2 is not installed (scripts/deps.sh installs it)";
    ASSERT_TRUE(server.start()) << "icecast2 did not start";
  }
  IcecastServer server;
};

TEST_F(IcecastBroadcastTest, AListenerHearsTheMasterAndTheStatusPageNamesEachEntryFromItsStart) {
  LiveSet set(server.port(), IcecastServer::kPassword);
  set.session->titleAt(SampleFrames(0), kFirst);
  set.session->titleAt(SampleFrames(4 * kRate), kSecond);
  ASSERT_TRUE(set.passUntil([&] { return onAir(set) && server.listeners() == 0; }));
  StreamListener listener(server.port(), IcecastServer::kMount);
  ASSERT_TRUE(set.passUntil([&] { return server.listeners() == 1; }));

  std::optional<int64_t> firstSeenAt[2];
  // In real time: the server's own delay in naming a title counts.
  set.play(8 * kRate, 1, [&] {
    const std::string shown = server.shownTitle();
    for (int i = 0; i < 2; ++i) {
      if (!firstSeenAt[i] && shown == (i == 0 ? kFirst : kSecond).shown()) firstSeenAt[i] = set.played;
    }
  });
  set.session->finish();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  const std::vector<float> heard = decodeOggVorbis(listener.bytes());
  const auto heardFrames = static_cast<int64_t>(heard.size() / 2);
  EXPECT_EQ(heardFrames, set.played) << "every frame of the master, none more";
  EXPECT_GE(correlation(heard, 0), 0.99);
  ASSERT_TRUE(firstSeenAt[0].has_value());
  ASSERT_TRUE(firstSeenAt[1].has_value()) << "the second entry's title never showed";
  EXPECT_LT(*firstSeenAt[0], 4 * kRate);
  EXPECT_GE(*firstSeenAt[1], 4 * kRate);
  // The server names a new stream's title once it has half a second of it; a loaded machine adds
  // to that. Late by seconds is a title handed on late.
  EXPECT_LE(*firstSeenAt[1] - 4 * kRate, 3 * kRate / 2) << "shown long after its start";
  std::printf("the second title showed %.0f ms of music after its start\n",
              1000.0 * static_cast<double>(*firstSeenAt[1] - 4 * kRate) / kRate);
}

TEST_F(IcecastBroadcastTest, AServerRestartedMidSetIsReconnectedWhileTheMusicPlaysOn) {
  LiveSet set(server.port(), IcecastServer::kPassword);
  set.session->titleAt(SampleFrames(0), kFirst);
  ASSERT_TRUE(set.passUntil([&] { return onAir(set); }));
  set.play(2 * kRate, 1);
  server.kill();
  set.session->titleAt(SampleFrames(set.played + kRate), kSecond);
  set.play(2 * kRate, 1);
  EXPECT_EQ(set.session->status().text().rfind("reconnecting in ", 0), 0u) << set.session->status().text();
  ASSERT_TRUE(server.start());
  const int64_t restartedAtMs = set.nowMs();
  int64_t backOnAirMs = -1;
  set.play(8 * kRate, 1, [&] {
    if (backOnAirMs < 0 && onAir(set) && set.session->connections() == 2) backOnAirMs = set.nowMs();
  });
  ASSERT_GE(backOnAirMs, 0) << "never back on air";
  std::printf("back on air %lld ms after the server came back\n", static_cast<long long>(backOnAirMs - restartedAtMs));
  EXPECT_EQ(set.tap.dropouts(), 0u) << "the music waited for the network";
  EXPECT_EQ(server.shownTitle(), kSecond.shown()) << "the stream came back under the title that plays";
}

TEST_F(IcecastBroadcastTest, ARelayHandsTheStreamAndItsTitlesOn) {
  LiveSet set(server.port(), IcecastServer::kPassword);
  set.session->titleAt(SampleFrames(0), kFirst);
  ASSERT_TRUE(set.passUntil([&] { return onAir(set); }));
  IcecastServer relay(server.port());
  ASSERT_TRUE(relay.start());
  // The relay asks the first server for the mount once a second; a loaded machine may take a few.
  std::optional<StreamListener> listener;
  for (int second = 0; second < 15 && !listener; ++second) {
    set.play(kRate, 1, [&] {
      if (!listener && relay.listeners() == 0) listener.emplace(relay.port(), IcecastServer::kMount);
    });
  }
  ASSERT_TRUE(listener.has_value()) << "the relay never took the mount";
  set.play(2 * kRate, 1);
  set.session->titleAt(SampleFrames(set.played + kRate / 2), kSecond);
  bool relayed = false;
  for (int second = 0; second < 15 && !relayed; ++second)
    set.play(kRate, 1, [&] { relayed = relayed || relay.shownTitle() == kSecond.shown(); });
  EXPECT_TRUE(relayed) << "the relay's status never named the second entry";
  const std::vector<float> heard = decodeOggVorbis(listener->bytes());
  EXPECT_GE(static_cast<int64_t>(heard.size() / 2), 2 * kRate) << "the relay's listener heard too little";
}

TEST_F(IcecastBroadcastTest, AWrongPasswordIsSaidAndTheMusicPlaysOn) {
  LiveSet set(server.port(), "not the password");
  set.passUntil([&] { return set.session->status().state == BroadcastStatus::State::refused; });
  set.play(kRate, 4);
  EXPECT_EQ(set.session->status().text(), "refused: wrong password");
  EXPECT_EQ(set.tap.dropouts(), 0u);
}

}  // namespace
}  // namespace korbix::test
