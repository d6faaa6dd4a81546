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
/// with the answer set last, or never answers at all, and keeps what it was asked.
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

  const std::vector<Request>& requests() const { return requests_; }

 private:
  void serve(QTcpSocket* socket);

  const Clock& clock_;
  QTcpServer server_;
  int status_ = 200;
  QByteArray body_;
  bool silent_ = false;
  std::vector<Request> requests_;
  std::map<QTcpSocket*, QByteArray> pending_;  // what each connection sent so far
};

/// An address on 127.0.0.1 where nothing listens: a port taken and given back.
QString closedLocalUrl();

/// Lets Qt's events run, waiting for them, until `done` holds; false when it never did within a
/// minute (a fault, never a matter of speed: loopback answers take milliseconds).
bool waitForEvents(const std::function<bool()>& done);

}  // namespace korbix::test
