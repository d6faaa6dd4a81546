#include "shell/instance_channel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <optional>

namespace korbix {

namespace {

// One request: the first line, then "show" and "open <path>" lines (each path percent-encoded, as a
// file name may hold a line break), then "end"; the answer is "ok".
const QByteArray kGreeting = "korbix-request 1\n";
const QByteArray kShow = "show";
const QByteArray kOpen = "open ";
const QByteArray kEnd = "end";
const QByteArray kAnswer = "ok\n";
// More than any list of images a file manager hands over; a client that sends more is cut off.
constexpr qsizetype kMaxRequestBytes = 256 * 1024;

QByteArray encode(const InstanceRequest& request) {
  QByteArray bytes = kGreeting;
  if (request.show) bytes += kShow + '\n';
  for (const QString& image : request.images) bytes += kOpen + image.toUtf8().toPercentEncoding() + '\n';
  return bytes + kEnd + '\n';
}

/// The request in `bytes` once it is whole; nothing while it is not, or when it is no request.
std::optional<InstanceRequest> decode(const QByteArray& bytes, bool& malformed) {
  malformed = false;
  if (!bytes.startsWith(kGreeting)) {
    malformed = bytes.size() >= kGreeting.size() || !kGreeting.startsWith(bytes);
    return std::nullopt;
  }
  InstanceRequest request;
  const QList<QByteArray> lines = bytes.mid(kGreeting.size()).split('\n');
  // The last piece follows the last line break: it is empty once the request ends with one.
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    if (line == kEnd) return request;
    if (line == kShow) {
      request.show = true;
    } else if (line.startsWith(kOpen)) {
      const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(kOpen.size())));
      // Only a whole path: a relative one would be taken in the running Korbix's folder.
      if (QDir::isAbsolutePath(path)) request.images << path;
    } else {
      malformed = true;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

QString instanceSocketName(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  const QByteArray hash =
      QCryptographicHash::hash((canonical.isEmpty() ? QDir(folder).absolutePath() : canonical).toUtf8(),
                               QCryptographicHash::Sha1)
          .toHex()
          .left(16);
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/korbix-") +
         QString::fromLatin1(hash);
}

InstanceServer::InstanceServer(const QString& folder) : server_(new QLocalServer(this)) {
  const QString name = instanceSocketName(folder);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(name);
  server_->listen(name);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    }
  });
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listening() const {
  return server_->isListening();
}

QString InstanceServer::error() const {
  return server_->errorString();
}

void InstanceServer::setHandler(std::function<void(const InstanceRequest&)> handler) {
  handler_ = std::move(handler);
  deliver();
}

void InstanceServer::readFrom(QLocalSocket* socket) {
  QByteArray bytes = socket->property("request").toByteArray() + socket->readAll();
  bool malformed = false;
  const std::optional<InstanceRequest> request = decode(bytes, malformed);
  if (malformed || bytes.size() > kMaxRequestBytes) {
    socket->abort();
    return;
  }
  if (!request) {
    socket->setProperty("request", bytes);
    return;
  }
  socket->setProperty("request", QByteArray());
  socket->write(kAnswer);
  socket->flush();
  socket->disconnectFromServer();
  waiting_.push_back(*request);
  deliver();
}

void InstanceServer::deliver() {
  // A handler may open a box whose event loop brings the next request: each is taken off first.
  while (handler_ && !waiting_.empty()) {
    const InstanceRequest request = waiting_.front();
    waiting_.erase(waiting_.begin());
    handler_(request);
  }
}

bool sendToRunningInstance(const QString& folder, const InstanceRequest& request, QString& error,
                           int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(instanceSocketName(folder));
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
    error = socket.errorString();
    return false;
  }
  socket.write(encode(request));
  socket.flush();
  QByteArray answer;
  while (!answer.contains('\n')) {
    if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      error = deadline.hasExpired() ? QStringLiteral("no answer") : socket.errorString();
      return false;
    }
    answer += socket.readAll();
  }
  if (answer != kAnswer) {
    error = QStringLiteral("an answer Korbix does not give");
    return false;
  }
  return true;
}

}  // namespace korbix
