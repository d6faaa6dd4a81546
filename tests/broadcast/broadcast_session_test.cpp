// The broadcast's logic on simulated time: titles on their frames, the stream's time kept through
// quiet and through a server that comes and goes, and the music never held up.

#include "broadcast/broadcast_session.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/master_tap.h"

namespace korbix {
namespace {

constexpr int64_t kRate = 44100;

/// An encoder that writes what it was asked to do as text: "[title]" for a stream begun (which ends
/// the one before, as a chain does), the frames as "n:<count>@<first sample's left value>", "|" for
/// a stream ended alone.
class LoggingEncoder final : public StreamEncoder {
 public:
  void beginStream(const StreamTitle& title, std::string& out) override { out += "[" + title.shown() + "]"; }
  void encode(const float* samples, int64_t frames, std::string& out) override {
    out += "n:" + std::to_string(frames) + "@" + std::to_string(static_cast<int>(samples[0])) + " ";
  }
  void endStream(std::string& out) override { out += "|"; }
  std::string name() const override { return "log"; }
};

/// A server connection scripted by the test: each open() takes the next answer of `answers`
/// (connected when none is left), and what was sent is kept.
class ScriptedConnection final : public StreamConnection {
 public:
  std::deque<State> answers;
  std::string received;
  bool broken = false;  // the next send fails
  int opens = 0;

  void open() override {
    ++opens;
    state_ = State::connecting;
    answer_ = answers.empty() ? State::connected : answers.front();
    if (!answers.empty()) answers.pop_front();
  }
  State poll() override {
    if (state_ == State::connecting) state_ = answer_;
    return state_;
  }
  bool send(const std::string& bytes) override {
    if (state_ != State::connected) return false;
    if (broken) {
      broken = false;
      state_ = State::failed;
      return false;
    }
    received += bytes;
    return true;
  }
  void close() override { state_ = State::closed; }
  std::string error() const override { return answer_ == State::refused ? "401 Unauthorized" : "refused"; }

 private:
  State state_ = State::closed;
  State answer_ = State::connected;
};

class BroadcastSessionTest : public ::testing::Test {
 protected:
  BroadcastSessionTest() {
    auto connection = std::make_unique<ScriptedConnection>();
    server = connection.get();
    session = std::make_unique<BroadcastSession>(tap, std::make_unique<LoggingEncoder>(), std::move(connection));
  }

  /// The engine renders `frames` whose samples all hold `value`, as frames from `engineFrame` on.
  void render(int64_t frames, float value) {
    std::vector<float> samples(static_cast<size_t>(frames) * 2, value);
    tap.capture(samples.data(), static_cast<int>(frames), SampleFrames(nextFrame));
    nextFrame += frames;
  }
  /// Passes of the broadcast's thread every 20 ms from `fromMs` to `toMs`.
  void passes(int64_t fromMs, int64_t toMs) {
    for (int64_t t = fromMs; t <= toMs; t += 20) session->pass(t);
  }

  MasterTap tap{kRate * 10};
  ScriptedConnection* server = nullptr;
  std::unique_ptr<BroadcastSession> session;
  int64_t nextFrame = 5000;  // the engine had played before the broadcast began
};

TEST_F(BroadcastSessionTest, EachTitleStartsAChainedStreamOnTheFrameItsEntryWasHeard) {
  session->titleAt(SampleFrames(5000), {"Disc One", "Opening"});
  session->titleAt(SampleFrames(5000 + 3000), {"Disc Two", "Second"});
  session->pass(0);  // on air, before any audio
  render(2000, 1);
  render(2000, 2);  // the second title falls inside this pass
  session->pass(20);
  // The headers go out at once; the first title applies from the first frame on; the second
  // splits the frames the tap gave in one piece at its own frame, 3000 in.
  EXPECT_EQ(server->received, "[][Disc One - Opening]n:3000@1 [Disc Two - Second]n:1000@2 ");
  EXPECT_EQ(session->status().text(), "on air");
  EXPECT_EQ(session->framesSent(), 4000);
}

TEST_F(BroadcastSessionTest, AServerThatIsDownIsTriedAgainWithAGrowingPauseAndTheTapKeepsDraining) {
  using State = StreamConnection::State;
  server->answers = {State::failed, State::failed, State::failed};
  session->titleAt(SampleFrames(5000), {"Disc", "Track"});
  struct Seen {
    int64_t atMs;
    std::string text;
  };
  const std::vector<Seen> expected = {{0, "reconnecting in 1 s"},   {990, "reconnecting in 1 s"},
                                      {1000, "reconnecting in 2 s"}, {2000, "reconnecting in 1 s"},
                                      {3000, "reconnecting in 4 s"}, {7000, "on air"}};
  size_t next = 0;
  for (int64_t t = 0; t <= 7000; t += 10) {
    render(441, 3);  // the music plays on in real time all along
    session->pass(t);
    if (next < expected.size() && expected[next].atMs == t) {
      EXPECT_EQ(session->status().text(), expected[next].text) << "at " << t << " ms";
      ++next;
    }
  }
  EXPECT_EQ(next, expected.size());
  EXPECT_EQ(server->opens, 4);
  EXPECT_EQ(tap.dropouts(), 0u) << "the tap was drained while the server was away";
  // The stream starts afresh under the title that plays, with the music of the moment.
  EXPECT_EQ(server->received.substr(0, 20), "[Disc - Track]n:441@");
}

TEST_F(BroadcastSessionTest, AConnectionThatBreaksIsMadeAgainAndStartsUnderTheTitleThatPlays) {
  session->titleAt(SampleFrames(5000), {"Disc", "First"});
  session->pass(0);
  render(441, 1);
  session->pass(20);
  session->titleAt(SampleFrames(5441 + 441), {"Disc", "Second"});
  server->broken = true;
  render(441, 1);
  session->pass(40);
  EXPECT_EQ(session->status().text(), "reconnecting in 1 s");
  render(882, 2);  // the second entry starts while the stream is down
  passes(60, 1040);
  EXPECT_EQ(session->status().text(), "on air");
  EXPECT_EQ(session->connections(), 2);
  const std::string afterReconnect = server->received.substr(server->received.rfind('['));
  EXPECT_EQ(afterReconnect.substr(0, 15), "[Disc - Second]");
}

TEST_F(BroadcastSessionTest, AWrongPasswordIsSaidAndNotTriedAgain) {
  server->answers = {StreamConnection::State::refused};
  passes(0, 60000);
  const BroadcastStatus status = session->status();
  EXPECT_EQ(status.text(), "refused: wrong password");
  EXPECT_EQ(status.error, "401 Unauthorized");
  EXPECT_EQ(server->opens, 1);
}

TEST_F(BroadcastSessionTest, WhileTheEngineIsQuietTheStreamCarriesSilenceInRealTime) {
  session->pass(0);
  render(44100, 1);
  passes(20, 1000);
  // Then nothing comes for four seconds (the output paused while nothing plays)...
  passes(1020, 5000);
  const int64_t sentAtQuiet = session->framesSent();
  EXPECT_GE(sentAtQuiet, 5 * kRate - kRate / 4) << "the quiet is filled up to the wall clock";
  EXPECT_LE(sentAtQuiet, 5 * kRate);
  // When the music comes back, the output reports the quiet it let go by; the silence already sent
  // stands for it, and the music follows at once.
  tap.captureQuiet(4 * kRate, SampleFrames(nextFrame));
  nextFrame += 4 * kRate;
  render(10, 2);
  session->pass(5020);
  // The stream then holds the engine's own timeline: a second of music, four of quiet, the music.
  EXPECT_EQ(session->framesSent(), kRate + 4 * kRate + 10);
}

TEST(BroadcastSessionGaps, APassTheTapLeftOutIsSentAsSilenceOfItsLength) {
  MasterTap tap(1024);
  auto connection = std::make_unique<ScriptedConnection>();
  ScriptedConnection* server = connection.get();
  BroadcastSession session(tap, std::make_unique<LoggingEncoder>(), std::move(connection));
  session.pass(0);
  std::vector<float> ones(2000, 1.0f);
  std::vector<float> twos(1000, 2.0f);
  tap.capture(ones.data(), 1000, SampleFrames(0));
  tap.capture(ones.data(), 1000, SampleFrames(1000));  // no room: left out
  session.pass(20);
  tap.capture(twos.data(), 500, SampleFrames(2000));
  session.pass(40);
  EXPECT_EQ(server->received, "[]n:1000@1 n:1000@0 n:500@2 ");
  EXPECT_EQ(session.framesSent(), 2500);
}

TEST(BroadcastRetry, ThePauseDoublesFromOneSecondToHalfAMinute) {
  const std::vector<std::pair<int, int64_t>> cases = {{1, 1000}, {2, 2000}, {3, 4000}, {5, 16000},
                                                      {6, 30000}, {20, 30000}};
  for (const auto& [attempts, ms] : cases) EXPECT_EQ(BroadcastSession::retryDelayMs(attempts), ms) << attempts;
}

}  // namespace
}  // namespace korbix
