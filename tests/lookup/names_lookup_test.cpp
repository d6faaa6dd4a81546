// The look-up against a web server of the test's own on 127.0.0.1: what it asks, what each kind of
// answer gives, the time-out and the pace on the simulated clock, and a cancel.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>
#include <functional>
#include <optional>

#include "disc_id_answers.h"
#include "lookup/names_lookup.h"
#include "qt_printers.h"
#include "sim_platform.h"
#include "stub_http_server.h"

namespace korbix::test {
namespace {

// The same ID the documented example disc gives in the disc ID test. The look-up takes it
// ready-made, so no table of contents is needed here.
const QString kDisc = QStringLiteral("49HHV7Eb8UKF3aQiNmu1GR8vKTY-");

class NamesLookupTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.listening()); }

  // The time-out is 15000 ms of simulated time; the time-out test steps to 14999 and then one
  // further, so a change here must be carried over there and into the "15 seconds" it expects.
  LookupSettings settings(const QString& url) const {
    LookupSettings s;
    s.baseUrl = url;
    s.contact = QStringLiteral("dj@example.org");
    s.version = QStringLiteral("9.8.7");
    s.timeoutMs = 15000;
    return s;
  }

  /// Starts a look-up whose outcome lands in `outcome`.
  void lookUp(NamesLookup& lookup) {
    // Emptied first, because the tests wait for has_value(): with an earlier answer still in place
    // the wait would end at once. The pacing test looks up three times on one object and depends
    // on this.
    outcome.reset();
    lookup.lookUp(kDisc, [this](const LookupOutcome& o) { outcome = o; });
  }

  /// Lets the events run until the outcome is in, the clock moving on only while the look-up waits
  /// for its next second: its timer then runs for a second at most, where while a request is under
  /// way it runs for the time-out. So however slowly the network goes, the server stamps each
  /// request with the very time it was sent, and their spacing is the look-up's own.
  bool runUntilOutcome() {
    return waitForEvents([&] {
      if (outcome.has_value()) return true;
      if (timer.enabled() && timer.interval() <= NamesLookup::kRequestSpacingMs) clock.advance(1);
      return false;
    });
  }

  SimClock clock;
  SimTicker timer{clock};
  StubHttpServer server{clock};
  std::optional<LookupOutcome> outcome;
};

TEST_F(NamesLookupTest, AsksForTheDiscWithItsRecordingsAndArtistsAndNamesItself) {
  server.answer(
      200,
      discIdAnswer(
          kDisc,
          {{QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("2001"), {QStringLiteral("One")}}}));
  // The base URL is given with a slash at its end, yet the target expected below starts with a
  // single one, so the two parts must be joined without doubling it.
  NamesLookup lookup(settings(server.baseUrl() + QStringLiteral("/")), clock, timer);
  lookUp(lookup);
  ASSERT_TRUE(waitForEvents([&] { return outcome.has_value(); }));
  ASSERT_EQ(server.requests().size(), 1u);
  const StubHttpServer::Request& request = server.requests().front();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target,
            "/ws/2/discid/49HHV7Eb8UKF3aQiNmu1GR8vKTY-?inc=recordings+artist-credits&fmt=json");
  // Version and contact both come from settings(). The stub keeps header names in lower case, so
  // the key must be written that way.
  EXPECT_EQ(request.headers.at("user-agent"), "Korbix/9.8.7 ( dj@example.org )");
  EXPECT_TRUE(outcome->error.isEmpty()) << outcome->error.toStdString();
  ASSERT_EQ(outcome->releases.size(), 1u);
  EXPECT_EQ(outcome->releases.front().diskName(), QStringLiteral("A - T"));
  // The look-up must be free again once its answer has been delivered.
  EXPECT_FALSE(lookup.busy());
}

TEST_F(NamesLookupTest, WithoutAContactTheUserAgentNamesTheProgramAlone) {
  LookupSettings s = settings(server.baseUrl());
  s.contact.clear();
  EXPECT_EQ(NamesLookup(s, clock, timer).userAgent(), QStringLiteral("Korbix/9.8.7"));
}

// One row per kind of bad answer. The message is searched for the piece in `says`, so the wording
// around it can change without touching the table.
struct Failure {
  const char* name;
  int status;
  QByteArray body;
  const char* says;  // a piece of the message
};

void PrintTo(const Failure& failure, std::ostream* out) {
  *out << failure.name;
}

class LookupFailures : public NamesLookupTest, public testing::WithParamInterface<Failure> {};

// Whatever went wrong, the callback still runs, with an empty list and a message, so a caller can
// tell a failure by the outcome alone.
TEST_P(LookupFailures, GiveAClearMessageAndNoReleases) {
  const Failure& f = GetParam();
  server.answer(f.status, f.body);
  NamesLookup lookup(settings(server.baseUrl()), clock, timer);
  lookUp(lookup);
  ASSERT_TRUE(waitForEvents([&] { return outcome.has_value(); }));
  EXPECT_TRUE(outcome->releases.empty());
  EXPECT_TRUE(outcome->error.contains(QLatin1String(f.says))) << outcome->error.toStdString();
}

// The first three fail by their HTTP status, whatever the body holds. The last three arrive with
// status 200 and fail on the body: two are not readable JSON, while the third is a good document
// with an empty list and so gets a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Answers, LookupFailures,
    testing::Values(Failure{"UnknownDisc", 404, R"({"error": "Not Found"})", "does not know this disc"},
                    Failure{"RateLimited", 503, R"({"error": "slow down"})", "HTTP 503"},
                    Failure{"ServerError", 500, "oops", "HTTP 500"},
                    Failure{"MalformedJson", 200, R"({"releases": [{"title": )", "could not be read"},
                    Failure{"NotJsonAtAll", 200, "<html>maintenance</html>", "could not be read"},
                    Failure{"NoReleaseHoldsTheDisc", 200, R"({"releases": []})", "knows no release"}));

TEST_F(NamesLookupTest, NoServerIsAMessageThatNamesTheAddress) {
  const QString url = closedLocalUrl();
  NamesLookup lookup(settings(url), clock, timer);
  lookUp(lookup);
  ASSERT_TRUE(waitForEvents([&] { return outcome.has_value(); }));
  EXPECT_TRUE(outcome->releases.empty());
  EXPECT_TRUE(outcome->error.startsWith(QStringLiteral("Cannot reach MusicBrainz at ") + url))
      << outcome->error.toStdString();
}

TEST_F(NamesLookupTest, AnAnswerThatNeverComesTimesOutOnTheClock) {
  server.answerNever();
  NamesLookup lookup(settings(server.baseUrl()), clock, timer);
  lookUp(lookup);
  ASSERT_TRUE(waitForEvents([&] { return !server.requests().empty(); }));
  // One millisecond short of the 15000 in settings(), and the look-up must still be waiting; the
  // single step after it reaches the limit exactly. The outcome is checked straight after that
  // step with no event loop in between, so the time-out has to be delivered from within advance().
  clock.advance(14999);
  EXPECT_FALSE(outcome.has_value());
  EXPECT_TRUE(lookup.busy());
  clock.advance(1);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->error.contains(QLatin1String("did not answer within 15 seconds")))
      << outcome->error.toStdString();
  EXPECT_FALSE(lookup.busy());
}

TEST_F(NamesLookupTest, RequestsGoOutAtMostOneASecond) {
  // A 404 is an answer like any other for the pace: a failed look-up does not let the next one go
  // out early.
  server.answer(404, "{}");
  NamesLookup lookup(settings(server.baseUrl()), clock, timer);
  lookUp(lookup);
  ASSERT_TRUE(waitForEvents([&] { return outcome.has_value(); }));
  clock.advance(200);
  lookUp(lookup);
  // The clock moves on in small steps while the events run: the second request may only come in
  // once a second has passed since the first went out.
  ASSERT_TRUE(waitForEvents([&] {
    if (clock.nowMs() < 2000) clock.advance(1);  // never near the time-out, however long the wait
    return outcome.has_value();
  }));
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_GE(server.requests()[1].atMs - server.requests()[0].atMs, NamesLookup::kRequestSpacingMs);
  EXPECT_GE(server.requests()[1].atMs, 1000);
  // After a long pause the next one goes at once.
  clock.advance(5000);
  // The second request went out by 2000 at the latest, so 5000 ms later the spacing is long over.
  // The clock stands still during the wait below, which is why the arrival can be compared for
  // equality and not just for a range.
  const int64_t asked = clock.nowMs();
  lookUp(lookup);
  ASSERT_TRUE(waitForEvents([&] { return outcome.has_value(); }));
  ASSERT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(server.requests()[2].atMs, asked);
}

/// How a hostile server answers, and what the look-up must make of it.
struct HostileAnswer {
  const char* name;
  std::function<void(StubHttpServer&)> answer;
  const char* says;     // a piece of the message
  size_t mostRequests;  // what the server may have been asked, at most
};

void PrintTo(const HostileAnswer& hostile, std::ostream* out) {
  *out << hostile.name;
}

QByteArray redirectTo(const QByteArray& location) {
  return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

const QByteArray kRequestTarget =
    "/ws/2/discid/49HHV7Eb8UKF3aQiNmu1GR8vKTY-?inc=recordings+artist-credits&fmt=json";

class HostileAnswers : public NamesLookupTest, public testing::WithParamInterface<HostileAnswer> {};

TEST_P(HostileAnswers, EndTheLookUpInBoundedMemoryAndRequests) {
  const HostileAnswer& h = GetParam();
  h.answer(server);
  NamesLookup lookup(settings(server.baseUrl()), clock, timer);
  lookUp(lookup);
  ASSERT_TRUE(runUntilOutcome());
  EXPECT_TRUE(outcome->releases.empty());
  EXPECT_TRUE(outcome->error.contains(QLatin1String(h.says))) << outcome->error.toStdString();
  EXPECT_LE(server.requests().size(), h.mostRequests);
  // However much the server offers, the look-up takes a few megabytes and hangs up.
  EXPECT_LT(server.endlessBytesSent(), NamesLookup::kMostAnswerBytes + 16 * 1024 * 1024);
  for (size_t i = 1; i < server.requests().size(); ++i)
    EXPECT_GE(server.requests()[i].atMs - server.requests()[i - 1].atMs, NamesLookup::kRequestSpacingMs);
  EXPECT_FALSE(lookup.busy());
}

const QByteArray kEndlessJson = "{\"releases\": [" + QByteArray(64 * 1024, ' ');

INSTANTIATE_TEST_SUITE_P(
    Servers, HostileAnswers,
    testing::Values(HostileAnswer{"EightGibibytesAtFullSpeed",
                                  [](StubHttpServer& s) {
                                    s.answerEndless(
                                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                        "Content-Length: 8589934592\r\n\r\n",
                                        kEndlessJson);
                                  },
                                  "could not be read", 1},
                    HostileAnswer{"AnEndlessChunkedBody",
                                  [](StubHttpServer& s) {
                                    s.answerEndless(
                                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                        "Transfer-Encoding: chunked\r\n\r\n",
                                        QByteArray::number(kEndlessJson.size(), 16) + "\r\n" + kEndlessJson +
                                            "\r\n");
                                  },
                                  "could not be read", 1},
                    HostileAnswer{"ARedirectLoop",
                                  [](StubHttpServer& s) { s.answerRaw(redirectTo(kRequestTarget)); },
                                  "given up", 1 + NamesLookup::kMostRedirects},
                    HostileAnswer{"ARedirectToAnotherHost",
                                  [](StubHttpServer& s) {
                                    s.answerRaw(redirectTo(
                                        "http://localhost:" + QByteArray::number(QUrl(s.baseUrl()).port()) +
                                        kRequestTarget));
                                  },
                                  "another server (localhost)", 1}));

TEST_F(NamesLookupTest, ARedirectOnTheSameHostIsFollowedAfterItsSecond) {
  server.answerRaw(redirectTo("/moved"));
  server.answerRawAt(
      "/moved",
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n" +
          discIdAnswer(kDisc,
                       {{QStringLiteral("A"), QStringLiteral("T"), QString(), {QStringLiteral("One")}}}));
  NamesLookup lookup(settings(server.baseUrl()), clock, timer);
  lookUp(lookup);
  ASSERT_TRUE(runUntilOutcome());
  EXPECT_TRUE(outcome->error.isEmpty()) << outcome->error.toStdString();
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].target, "/moved");
  EXPECT_EQ(server.requests()[1].headers.at("user-agent"), "Korbix/9.8.7 ( dj@example.org )");
  EXPECT_GE(server.requests()[1].atMs - server.requests()[0].atMs, NamesLookup::kRequestSpacingMs);
}

TEST_F(NamesLookupTest, ABodyThatNeverEndsTimesOutCountedFromTheRequest) {
  server.answerStalled(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{\"rel");
  NamesLookup lookup(settings(server.baseUrl()), clock, timer);
  lookUp(lookup);
  const int64_t askedAt = clock.nowMs();
  ASSERT_TRUE(waitForEvents([&] { return !server.requests().empty(); }));
  // The head and the first bytes of the body are in: the answer is under way, but not the time-out's
  // start.
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  clock.advance(askedAt + 14999 - clock.nowMs());
  EXPECT_FALSE(outcome.has_value());
  clock.advance(1);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->error.contains(QLatin1String("did not answer within 15 seconds")))
      << outcome->error.toStdString();
}

TEST_F(NamesLookupTest, TheAnswersNamesComeWithoutControlsOrReordering) {
  // As a hostile server sends them: line ends, a tab, a NUL, an escape, a right-to-left override.
  server.answer(
      200, discIdAnswer(kDisc, {{QStringLiteral("Band\r\nX\u202E"),
                                 QStringLiteral("Live\tat\u0000 Home"),
                                 QStringLiteral("2001"),
                                 {QStringLiteral("\u001b[31mRed\nLine"), QStringLiteral("\u2067Two")}}}));
  NamesLookup lookup(settings(server.baseUrl()), clock, timer);
  lookUp(lookup);
  ASSERT_TRUE(runUntilOutcome());
  ASSERT_EQ(outcome->releases.size(), 1u) << outcome->error.toStdString();
  const Release& release = outcome->releases.front();
  EXPECT_EQ(release.diskName(), QStringLiteral("Band X - Live at Home"));
  EXPECT_EQ(release.trackNames(),
            (std::vector<QString>{QStringLiteral("[31mRed Line"), QStringLiteral("Two")}));
}

TEST_F(NamesLookupTest, ACancelledLookUpNeverAnswers) {
  server.answerNever();
  NamesLookup lookup(settings(server.baseUrl()), clock, timer);
  lookUp(lookup);
  ASSERT_TRUE(waitForEvents([&] { return !server.requests().empty(); }));
  lookup.cancel();
  EXPECT_FALSE(lookup.busy());
  // With a time-out of 15000 ms, a timer left running by cancel() would fire within this step and
  // fill the outcome. Running the events afterwards gives anything still queued its chance to do
  // the same.
  clock.advance(20000);  // past the time-out
  QCoreApplication::processEvents();
  EXPECT_FALSE(outcome.has_value());
}

}  // namespace
}  // namespace korbix::test
