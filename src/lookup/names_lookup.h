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
class NamesLookup {
 public:
  /// Requests at least this far apart.
  static constexpr int64_t kRequestSpacingMs = 1000;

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
  void send();
  void onTick();
  void onReply(QNetworkReply* reply);
  void finish(LookupOutcome outcome);
  void dropReply();

  LookupSettings settings_;
  const Clock& clock_;
  Ticker& timer_;
  std::unique_ptr<QNetworkAccessManager> network_;
  Phase phase_ = Phase::Idle;
  QString discId_;
  Done done_;
  QNetworkReply* reply_ = nullptr;
  bool sentBefore_ = false;
  int64_t lastSentMs_ = 0;
};

}  // namespace korbix
