#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <vector>

namespace korbix {
class Clock;
}

namespace korbix::test {

/// A web server of the test's own on 127.0.0.1 (a port the system picks): it answers every request
/// with the answer set last (or the one set for its target), or never answers at all, and keeps what
/// it was asked. Hostile answers too: any bytes as they are, or a body that never ends.
class StubHttpServer final : public QObject {
 public:
  struct Request {
    QByteArray method;
    QByteArray target;                         // path and query, as the request line has them
    std::map<QByteArray, QByteArray> headers;  // names in lower case
    int64_t atMs = 0;                          // the clock's time when the request had come in whole
  };

  /// `clock` stamps the requests; it must outlive the server.
  explicit StubHttpServer(const Clock& clock);
  ~StubHttpServer() override;

  /// False when no port could be had.
  bool listening() const { return server_.isListening(); }
  /// "http://127.0.0.1:<port>".
  QString baseUrl() const;

  /// Every later request is answered with this status and body (JSON).
  void answer(int status, QByteArray body);
  /// Every later request is taken and never answered (the connection stays open).
  void answerNever() { silent_ = true; }
  /// Every later request is answered with exactly `response` (status line, headers, body), and the
  /// connection is closed.
  void answerRaw(QByteArray response);
  /// Every later request for `target` (path and query) is answered with `response` as answerRaw
  /// does, whatever the answer for the others.
  void answerRawAt(QByteArray target, QByteArray response) { byTarget_[target] = std::move(response); }
  /// Every later request is answered with `head`, then `piece` over and over as fast as the client
  /// takes it: a body without end. The server gives up after `kEndlessGiveUpBytes`, so that a client
  /// that never stops reading fails its test instead of filling the machine's memory.
  void answerEndless(QByteArray head, QByteArray piece);
  /// Every later request is answered with `start` (a head and the beginning of its body), and then
  /// nothing more: the connection stays open and the body never ends.
  void answerStalled(QByteArray start);

  static constexpr qint64 kEndlessGiveUpBytes = 256LL * 1024 * 1024;
  /// How many bytes of endless bodies the clients have taken so far.
  qint64 endlessBytesSent() const { return endlessSent_; }

  const std::vector<Request>& requests() const { return requests_; }

 private:
  void serve(QTcpSocket* socket);
  void feedEndless(QTcpSocket* socket);

  const Clock& clock_;
  QTcpServer server_;
  int status_ = 200;
  QByteArray body_;
  bool silent_ = false;
  enum class Kind { Whole, Raw, Endless, Stalled } kind_ = Kind::Whole;
  QByteArray raw_;    // Raw: the response; Endless: its head; Stalled: what is sent at all
  QByteArray piece_;  // Endless: what the body repeats
  std::map<QByteArray, QByteArray> byTarget_;
  qint64 endlessSent_ = 0;
  std::vector<Request> requests_;
  std::map<QTcpSocket*, QByteArray> pending_;  // what each connection sent so far
};

/// An address on 127.0.0.1 where nothing listens: a port taken and given back.
QString closedLocalUrl();

/// Lets Qt's events run, waiting for them, until `done` holds; false when it never did within a
/// minute (a fault, never a matter of speed: loopback answers take milliseconds).
bool waitForEvents(const std::function<bool()>& done);

}  // namespace korbix::test
