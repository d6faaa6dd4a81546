#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace korbix {

/// What a later start on the same data folder asks of the Korbix that runs there.
struct InstanceRequest {
  /// Bring the window to the front.
  bool show = false;
  /// Images to open, with absolute paths (VirtualDiscLoading::openImages).
  QStringList images;

  bool operator==(const InstanceRequest&) const = default;
};

/// The local socket through which later starts reach the Korbix that owns `folder`: in the user's
/// runtime directory (which only the user can enter), named by the folder's canonical path, so a
/// Korbix on another folder has a socket of its own.
QString instanceSocketName(const QString& folder);

/// The running Korbix's end of the socket. Each request is answered at once and handed on, in the
/// order they came; those that come before there is a handler (while the window starts) wait for
/// it. Only the owner of the folder's lock listens, so a socket left by a crash is removed first.
/// User-interface thread.
class InstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit InstanceServer(const QString& folder);
  ~InstanceServer() override;

  bool listening() const;
  /// Why the socket could not be opened, when !listening().
  QString error() const;
  /// Requests go to `handler` from now on (the waiting ones first); none: they wait again.
  void setHandler(std::function<void(const InstanceRequest&)> handler);

 private:
  void readFrom(QLocalSocket* socket);
  void deliver();

  QLocalServer* server_;
  std::function<void(const InstanceRequest&)> handler_;
  std::vector<InstanceRequest> waiting_;
};

/// A later start's end: hands `request` to the Korbix that runs on `folder`, waiting at most
/// `timeoutMs` for its answer. False, with the reason in `error`, when none answers.
bool sendToRunningInstance(const QString& folder, const InstanceRequest& request, QString& error,
                           int timeoutMs = 5000);

}  // namespace korbix
