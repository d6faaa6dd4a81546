/*
 * Runs one look-up at a time against the MusicBrainz web service, driven by callbacks and without
 * blocking. A look-up goes from lookUp through ask, which holds it back until the request spacing
 * allows, to send; the reply reaches onReply, which either asks again for a redirect or hands an
 * outcome to finish. A single timer serves both the spacing and the time-out, and onTick tells
 * them apart by the deadline and phase_. reply_ marks the one reply that still counts; the
 * handlers ignore any other.
 */
#include "lookup/names_lookup.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <limits>

#include "runtime/clock.h"
#include "runtime/ticker.h"

namespace korbix {

namespace {

constexpr int kHttpOk = 200;
constexpr int kHttpNotFound = 404;
constexpr int kHttpUnavailable = 503;
// What the reply may read beyond the most an answer may hold, so that an answer too large is seen
// to be so.
constexpr int64_t kReadAheadBytes = 64 * 1024;

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

NamesLookup::NamesLookup(LookupSettings settings, const Clock& clock, Ticker& timer)
    : settings_(std::move(settings)),
      clock_(clock),
      timer_(timer),
      network_(std::make_unique<QNetworkAccessManager>()) {
  timer_.setEnabled(false);
  timer_.setOnTick([this] { onTick(); });
}

NamesLookup::~NamesLookup() {
  cancel();
  // The callback holds this object's address while timer_ is only a reference, so it is taken off
  // before the object goes.
  timer_.setOnTick({});
}

QString NamesLookup::userAgent() const {
  const QString contact = settings_.contact.trimmed();
  const QString program = QStringLiteral("Korbix/") + settings_.version;
  return contact.isEmpty() ? program : QStringLiteral("%1 ( %2 )").arg(program, contact);
}

QUrl NamesLookup::requestUrl(const QString& discId) const {
  QString base = settings_.baseUrl.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  // A disc ID is made of letters, digits and ". _ -" only; it is escaped all the same, so that no
  // text can change what is asked.
  return QUrl(base + QStringLiteral("/ws/2/discid/") + QString::fromLatin1(QUrl::toPercentEncoding(discId)) +
              QStringLiteral("?inc=recordings+artist-credits&fmt=json"));
}

void NamesLookup::lookUp(const QString& discId, Done done) {
  // Cancelling leaves sentBefore_ and lastSentMs_ alone, so the new look-up still keeps its
  // distance from the request of a cancelled one.
  cancel();
  discId_ = discId;
  done_ = std::move(done);
  redirects_ = 0;
  deadlineMs_ = -1;
  ask(requestUrl(discId));
}

void NamesLookup::ask(QUrl url) {
  url_ = std::move(url);
  // With the last request at 5000 and the clock at 5300, the wait is 5000 + 1000 - 5300 = 700 ms.
  // The cap further down holds it to one spacing even if the clock reads earlier than the last
  // request.
  const int64_t wait = sentBefore_ ? lastSentMs_ + kRequestSpacingMs - clock_.nowMs() : 0;
  if (wait <= 0) {
    send();
    return;
  }
  phase_ = Phase::Waiting;
  armTimer(std::min<int64_t>(wait, kRequestSpacingMs));
}

void NamesLookup::send() {
  QNetworkRequest request(url_);
  request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
  request.setRawHeader("Accept", "application/json");
  // Redirects are ours to judge: where they lead, how many, and at what pace.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  phase_ = Phase::Asking;
  sentBefore_ = true;
  lastSentMs_ = clock_.nowMs();
  // Set by the first request only, so redirects share one time-out and the wait before the first
  // request does not count. A zero or negative setting still gives 1 ms.
  if (deadlineMs_ < 0) deadlineMs_ = lastSentMs_ + std::max(1, settings_.timeoutMs);
  reply_ = network_->get(request);
  QNetworkReply* reply = reply_;
  // The reply keeps no more than this in hand, so that an answer too large is seen to be so while
  // it comes in (its progress signal comes only every so often: hundreds of megabytes late).
  reply->setReadBufferSize(kMostAnswerBytes + kReadAheadBytes);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply] { checkSize(reply); });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] { checkSize(reply); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { onReply(reply); });
  // After a redirect only the rest is left: with 15000 ms allowed, a first request at 1000 and
  // this one at 3000, the timer gets 13000.
  armTimer(deadlineMs_ - lastSentMs_);
}

void NamesLookup::armTimer(int64_t waitMs) {
  if (deadlineMs_ >= 0) waitMs = std::min(waitMs, deadlineMs_ - clock_.nowMs());
  timer_.setEnabled(false);
  // A deadline already past gives zero or less, which becomes 1 ms: the time-out is then handled
  // in onTick, not inside the caller.
  timer_.setInterval(static_cast<int>(std::clamp<int64_t>(waitMs, 1, std::numeric_limits<int>::max())));
  timer_.setEnabled(true);
}

void NamesLookup::onTick() {
  timer_.setEnabled(false);
  if (phase_ == Phase::Idle) return;
  // The deadline comes before the phase: a redirect still waiting for its turn when the time runs
  // out must end here, not send.
  if (deadlineMs_ >= 0 && clock_.nowMs() >= deadlineMs_) {
    dropReply();
    // The seconds are rounded up, so 1500 ms is told as 2.
    finish({{},
            QCoreApplication::translate("korbix::NamesLookup",
                                        "MusicBrainz did not answer within %1 seconds. Try again later.")
                .arg((settings_.timeoutMs + 999) / 1000)});
  } else if (phase_ == Phase::Waiting) {
    send();
  }
}

void NamesLookup::checkSize(QNetworkReply* reply) {
  if (reply != reply_) return;
  const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
  // Nothing is read from the reply while it runs, so bytesAvailable counts from the start of the
  // body. A length announced in the headers can end the look-up before the body arrives; without
  // one, only the bytes in hand count.
  if (reply->bytesAvailable() <= kMostAnswerBytes &&
      (!announced.isValid() || announced.toLongLong() <= kMostAnswerBytes)) {
    return;
  }
  timer_.setEnabled(false);
  dropReply();
  finish({{},
          QCoreApplication::translate("korbix::NamesLookup",
                                      "The answer of MusicBrainz could not be read: it is larger than %1 MB.")
              .arg(kMostAnswerBytes / (1024 * 1024))});
}

QString NamesLookup::refusedRedirect(const QUrl& target) const {
  const QUrl service(settings_.baseUrl.trimmed());
  // Held against the configured host, not that of the last hop, so a chain of redirects cannot
  // drift away step by step.
  if (target.host().compare(service.host(), Qt::CaseInsensitive) != 0) {
    return QCoreApplication::translate(
               "korbix::NamesLookup",
               "MusicBrainz sent the look-up to another server (%1); it was not followed.")
        .arg(target.host().isEmpty() ? target.toString() : target.host());
  }
  // Never to plain text from an encrypted connection, nor to anything but the web.
  const bool fromSecure = url_.scheme() == QLatin1String("https");
  if (target.scheme() != QLatin1String("https") && (fromSecure || target.scheme() != QLatin1String("http"))) {
    return QCoreApplication::translate("korbix::NamesLookup",
                                       "MusicBrainz sent the look-up from %1 to %2; it was not followed.")
        .arg(url_.scheme(), target.scheme());
  }
  // Counts the redirects already followed: after three, the fourth is refused.
  if (redirects_ >= kMostRedirects) {
    return QCoreApplication::translate("korbix::NamesLookup",
                                       "MusicBrainz sent the look-up on more than %1 times; it was given up.")
        .arg(kMostRedirects);
  }
  return {};
}

void NamesLookup::onReply(QNetworkReply* reply) {
  if (reply != reply_) return;
  timer_.setEnabled(false);
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QNetworkReply::NetworkError error = reply->error();
  const QString errorText = reply->errorString();
  const QVariant redirect = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
  // Only a 200 has its body read; the other outcomes are told from the status and error text
  // alone.
  const QByteArray body = status.isValid() && status.toInt() == kHttpOk ? reply->readAll() : QByteArray();
  dropReply();

  // A redirect status without a target fails this test and ends below as an HTTP error. A relative
  // target is resolved against the address just asked.
  if (status.isValid() && redirect.isValid() && isRedirect(status.toInt())) {
    const QUrl target = url_.resolved(redirect.toUrl());
    const QString refused = refusedRedirect(target);
    if (refused.isEmpty()) {
      ++redirects_;
      ask(target);
    } else {
      finish({{}, refused});
    }
    return;
  }

  LookupOutcome outcome;
  if (!status.isValid()) {
    // No answer at all: no network, no such host, a refused connection, a failed TLS handshake.
    outcome.error = QCoreApplication::translate("korbix::NamesLookup", "Cannot reach MusicBrainz at %1: %2")
                        .arg(settings_.baseUrl, errorText);
  } else if (status.toInt() == kHttpNotFound) {
    outcome.error = QCoreApplication::translate("korbix::NamesLookup",
                                                "MusicBrainz does not know this disc (disc ID %1).")
                        .arg(discId_);
  } else if (status.toInt() == kHttpUnavailable) {
    outcome.error = QCoreApplication::translate(
        "korbix::NamesLookup", "MusicBrainz is busy and asks to wait (HTTP 503). Try again in a moment.");
  } else if (status.toInt() != kHttpOk || error != QNetworkReply::NoError) {
    outcome.error =
        QCoreApplication::translate("korbix::NamesLookup", "MusicBrainz answered with an error (HTTP %1).")
            .arg(status.toInt());
  } else if (std::optional<std::vector<Release>> releases = releasesOfAnswer(body, discId_); !releases) {
    outcome.error =
        QCoreApplication::translate("korbix::NamesLookup", "The answer of MusicBrainz could not be read.");
  } else if (releases->empty()) {
    outcome.error = QCoreApplication::translate("korbix::NamesLookup",
                                                "MusicBrainz knows no release with this disc (disc ID %1).")
                        .arg(discId_);
  } else {
    outcome.releases = std::move(*releases);
  }
  finish(std::move(outcome));
}

// Callers have stopped the timer and dropped the reply before this. The phase is Idle and done_
// empty before the call, because a look-up started by `done` sets both anew and must not be
// overwritten afterwards.
void NamesLookup::finish(LookupOutcome outcome) {
  phase_ = Phase::Idle;
  Done done = std::move(done_);
  done_ = {};
  // Last: `done` may start the next look-up.
  if (done) done(outcome);
}

void NamesLookup::dropReply() {
  if (reply_ == nullptr) return;
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  // Disconnected before abort, which emits finished itself, so no handler runs in the middle of
  // the drop.
  QObject::disconnect(reply, nullptr, nullptr, nullptr);
  if (reply->isRunning()) reply->abort();
  // This may run inside one of the reply's own signals, so the deletion is left to the event loop.
  reply->deleteLater();
}

void NamesLookup::cancel() {
  timer_.setEnabled(false);
  dropReply();
  phase_ = Phase::Idle;
  done_ = {};
}

}  // namespace korbix
