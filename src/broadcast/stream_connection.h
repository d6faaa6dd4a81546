#pragma once

#include <memory>
#include <string>

#include "broadcast/broadcast_target.h"

namespace korbix {

/// A source connection to a streaming server. Nothing here blocks: a connection is begun, then
/// polled until it stands or fails, and bytes are queued, so a slow or dead network costs the
/// broadcast's thread a poll, never a wait. One thread.
class StreamConnection {
 public:
  enum class State {
    closed,
    connecting,
    connected,
    /// The server said no to these credentials (or this mount): trying again will not help.
    refused,
    /// The server could not be reached, or the connection broke: it may be back later.
    failed,
  };
  virtual ~StreamConnection() = default;
  /// Begins connecting.
  virtual void open() = 0;
  /// Moves a connection attempt on; the state it is in now.
  virtual State poll() = 0;
  /// Queues `bytes`; false when the connection has broken, or holds more than it could ever send in
  /// time (a network too slow for the stream).
  virtual bool send(const std::string& bytes) = 0;
  virtual void close() = 0;
  /// Why it was refused or failed, as the server or the network said.
  virtual std::string error() const = 0;
};

/// A connection through libshout (HTTP PUT, as Icecast 2 takes a source), for `target`, sending
/// `contentType` streams; nullptr with the reason when the library refuses the settings.
std::unique_ptr<StreamConnection> makeShoutConnection(const BroadcastTarget& target, std::string* whyNot);

}  // namespace korbix
