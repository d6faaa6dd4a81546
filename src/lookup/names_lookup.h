#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lookup/release_answer.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace korbix {

class Clock;
class Ticker;

/// The service's own address; tests and other servers are named with --musicbrainz-url.
inline constexpr const char* kDefaultMusicBrainzUrl = "https://musicbrainz.org";
inline constexpr int kDefaultLookupTimeoutMs = 15000;

/// Where and how the look-up asks.
struct LookupSettings {
  /// The service's address, without the "/ws/2" path.
  QString baseUrl = QString::fromLatin1(kDefaultMusicBrainzUrl);
  /// How the service's people can reach the user (an e-mail address or a web page): the service
  /// asks for one in the User-Agent; empty: the User-Agent names the program and version alone.
  QString contact;
  /// How long an answer may take before the look-up gives up.
  int timeoutMs = kDefaultLookupTimeoutMs;
  /// The program's version, for the User-Agent.
  QString version;
};

/// What a look-up found: the releases that hold the disc, or why there are none.
struct LookupOutcome {
  std::vector<Release> releases;
  /// Empty when the service answered with at least one release; else a sentence for the user.
  QString error;
};

/// Asks the web service for the releases of a disc ID, asynchronously on the user-interface thread:
/// nothing here waits. At most one request a second goes out (the service's rule); one waiting
/// longer is sent as soon as a second has passed since the last. Times are those of `clock`, and
/// the waits and the time-out run on `timer`, which is this look-up's own.
///
/// Whatever the other end does, a look-up ends within its time-out, counted from its first request
/// (a body that trickles or never ends does not put it off), takes at most kMostAnswerBytes, and
/// follows at most kMostRedirects redirects, each to the service's own host (never from https to
/// http), each a request under the one-a-second rule.
class NamesLookup {
 public:
  /// Requests at least this far apart.
  static constexpr int64_t kRequestSpacingMs = 1000;
  /// The most an answer may hold: the release list of a disc is a few kilobytes, of a disc in a
  /// hundred releases well under a megabyte, so anything beyond this is no answer of the service.
  static constexpr int64_t kMostAnswerBytes = 4 * 1024 * 1024;
  /// How many times the service may send a look-up on to another address of its own host.
  static constexpr int kMostRedirects = 3;

  using Done = std::function<void(const LookupOutcome&)>;

  NamesLookup(LookupSettings settings, const Clock& clock, Ticker& timer);
  ~NamesLookup();
  NamesLookup(const NamesLookup&) = delete;
  NamesLookup& operator=(const NamesLookup&) = delete;

  /// Starts a look-up of `discId`; `done` hears its outcome once, later, on this thread. A look-up
  /// still running is cancelled first.
  void lookUp(const QString& discId, Done done);
  /// Ends the running look-up: its `done` is never called.
  void cancel();
  bool busy() const { return phase_ != Phase::Idle; }

  const LookupSettings& settings() const { return settings_; }
  /// "Korbix/<version> ( <contact> )", or "Korbix/<version>" without a contact.
  QString userAgent() const;
  QUrl requestUrl(const QString& discId) const;

 private:
  enum class Phase { Idle, Waiting, Asking };
  /// Sends a request for `url` now, or as soon as the pace allows.
  void ask(QUrl url);
  void send();
  /// Lets `timer_` fire in `waitMs`, or at the time-out when that comes first.
  void armTimer(int64_t waitMs);
  void onTick();
  /// Ends the look-up once the answer says or shows it is larger than it may be.
  void checkSize(QNetworkReply* reply);
  void onReply(QNetworkReply* reply);
  /// Where a redirect answer sends the look-up; an empty text when it may go there, else why not.
  QString refusedRedirect(const QUrl& target) const;
  void finish(LookupOutcome outcome);
  void dropReply();

  LookupSettings settings_;
  const Clock& clock_;
  Ticker& timer_;
  std::unique_ptr<QNetworkAccessManager> network_;
  Phase phase_ = Phase::Idle;
  QString discId_;
  QUrl url_;                 // what the next or the running request asks
  int redirects_ = 0;        // followed in this look-up
  int64_t deadlineMs_ = -1;  // the time-out of this look-up; -1 until its first request went out
  Done done_;
  QNetworkReply* reply_ = nullptr;
  bool sentBefore_ = false;
  int64_t lastSentMs_ = 0;
};

}  // namespace korbix
