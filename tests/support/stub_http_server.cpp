/*
 * Serves HTTP on loopback from inside the test's own event loop. A new connection hooks its
 * socket's readyRead to serve(), which gathers bytes per socket until a request head is whole,
 * records it with the clock's time and sends the reply set last. No thread is started, so requests
 * are taken only while Qt events run, which waitForEvents() sees to until a test's condition
 * holds.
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
  // Ends an earlier answerNever(), so a test can go from a mute server to an answering one.
  silent_ = false;
}

void StubHttpServer::serve(QTcpSocket* socket) {
  QByteArray& buffer = pending_[socket];
  buffer += socket->readAll();
  const qsizetype end = buffer.indexOf("\r\n\r\n");
  if (end < 0) return;  // the head is not in whole yet; a GET has no body
  // Splitting at '\n' leaves a '\r' on the header lines; trimmed() takes it off below.
  const QList<QByteArray> lines = buffer.left(end).split('\n');
  buffer.clear();
  Request request;
  // value() gives an empty array for a missing part, so a malformed request line is recorded with
  // empty fields.
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0)
      request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  request.atMs = clock_.nowMs();
  requests_.push_back(std::move(request));
  // Decided after the request is stored, so a test can also see requests that get no answer.
  if (silent_) return;
  QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + reasonOf(status_) + "\r\n";
  reply += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body_.size()) +
           "\r\nConnection: close\r\n\r\n" + body_;
  socket->write(reply);
  // Closes only once the reply waiting in the socket has been written.
  socket->disconnectFromHost();
}

bool waitForEvents(const std::function<bool()>& done) {
  const QDeadlineTimer giveUp(kGiveUpMs);
  // The condition comes before the deadline, so one that already holds succeeds without running an
  // event.
  while (!done()) {
    if (giveUp.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kRoundWaitMs);
  }
  return true;
}

QString closedLocalUrl() {
  QTcpServer taken;
  taken.listen(QHostAddress::LocalHost, 0);
  // Read before close(), since a server that no longer listens reports port 0.
  const quint16 port = taken.serverPort();
  taken.close();
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

}  // namespace korbix::test
