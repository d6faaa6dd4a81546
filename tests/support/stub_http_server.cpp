/*
 * Serves canned HTTP replies on loopback and records each request whose head has come in whole. A
 * new connection's readyRead leads to serve, which gathers bytes per socket, stores the parsed
 * request and then picks the reply: silence first, then a reply set for that target, then the
 * general kind. The answer setters change only state that serve reads later, and each setter for
 * the general reply also ends a silence set before. It all runs on Qt's event loop, so a test must
 * let events run, as waitForEvents does.
 */
#include "stub_http_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>

#include "runtime/clock.h"

namespace korbix::test {

namespace {

// How long a wait for the network gives up after: far beyond what loopback takes on a loaded machine,
// so that only a fault reaches it. Nothing asserts how fast the answer came.
constexpr int kGiveUpMs = 60000;
// Bounds one round of event processing in waitForEvents, after which `done` and the deadline are
// looked at again.
constexpr int kRoundWaitMs = 20;

QByteArray reasonOf(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

}  // namespace

StubHttpServer::StubHttpServer(const Clock& clock) : clock_(clock) {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      // The socket comes as a child of server_; as a child of this object it lives on beside its
      // entry in pending_, whose key is its address.
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
    }
  });
}

StubHttpServer::~StubHttpServer() {
  server_.close();
}

QString StubHttpServer::baseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void StubHttpServer::answer(int status, QByteArray body) {
  status_ = status;
  body_ = std::move(body);
  silent_ = false;
  kind_ = Kind::Whole;
}

void StubHttpServer::answerRaw(QByteArray response) {
  raw_ = std::move(response);
  silent_ = false;
  kind_ = Kind::Raw;
}

// `piece` must hold at least one byte: with an empty one neither the socket's backlog nor
// endlessSent_ would grow, and the loop in feedEndless would not end.
void StubHttpServer::answerEndless(QByteArray head, QByteArray piece) {
  raw_ = std::move(head);
  piece_ = std::move(piece);
  silent_ = false;
  kind_ = Kind::Endless;
}

void StubHttpServer::answerStalled(QByteArray start) {
  raw_ = std::move(start);
  silent_ = false;
  kind_ = Kind::Stalled;
}

void StubHttpServer::feedEndless(QTcpSocket* socket) {
  // A few pieces in hand at a time: as fast as the client reads, never faster.
  constexpr qint64 kInHand = 1024 * 1024;
  while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kInHand) {
    // The total runs over all connections and counts bytes as they are queued. It is checked
    // before each write, so the last piece may carry it past the limit.
    if (endlessSent_ >= kEndlessGiveUpBytes) {
      socket->disconnectFromHost();
      return;
    }
    socket->write(piece_);
    endlessSent_ += piece_.size();
  }
}

void StubHttpServer::serve(QTcpSocket* socket) {
  QByteArray& buffer = pending_[socket];
  buffer += socket->readAll();
  // A head can arrive over several readyRead signals, so the bytes stay in pending_ until the
  // blank line that ends it is there.
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  if (end < 0) return;  // the head is not in whole yet; a GET has no body
  const QList<QByteArray> lines = buffer.left(end).split('\n');
  buffer.clear();
  Request request;
  // "GET /a?b=1 HTTP/1.1" gives the method "GET" and the target "/a?b=1"; value() yields an empty
  // array where a part is missing.
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0)
      request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  request.atMs = clock_.nowMs();
  // Recorded before the silence check, so requests() also lists those that get no answer.
  requests_.push_back(std::move(request));
  if (silent_) return;
  if (const auto at = byTarget_.find(requests_.back().target); at != byTarget_.end()) {
    socket->write(at->second);
    socket->disconnectFromHost();
    return;
  }
  switch (kind_) {
    case Kind::Raw:
      socket->write(raw_);
      socket->disconnectFromHost();
      return;
    case Kind::Stalled:
      socket->write(raw_);
      return;
    case Kind::Endless:
      socket->write(raw_);
      // One call stops once enough is waiting in the socket, so every bytesWritten calls again to
      // top it up.
      connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feedEndless(socket); });
      feedEndless(socket);
      return;
    case Kind::Whole:
      break;
  }
  // With status 404 and body "{}" this sends "HTTP/1.1 404 Not Found" and a Content-Length of 2.
  QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + reasonOf(status_) + "\r\n";
  reply += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body_.size()) +
           "\r\nConnection: close\r\n\r\n" + body_;
  socket->write(reply);
  socket->disconnectFromHost();
}

bool waitForEvents(const std::function<bool()>& done) {
  const QDeadlineTimer giveUp(kGiveUpMs);
  while (!done()) {
    if (giveUp.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kRoundWaitMs);
  }
  return true;
}

QString closedLocalUrl() {
  QTcpServer taken;
  taken.listen(QHostAddress::LocalHost, 0);
  // Read before close(), after which the server no longer reports a port.
  const quint16 port = taken.serverPort();
  taken.close();
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

}  // namespace korbix::test
