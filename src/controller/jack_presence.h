#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace korbix {

/// Whether a JACK server runs, kept by a client of our own that sits idle on it. Asking when there
/// is none never starts one and prints nothing (libjack's messages are silenced), and asks again at
/// most once a second, since a look for a server that is not there waits about 3 ms; and only when
/// the server's socket is there to be asked. Controller
/// thread only, but for the server's shutdown, which JACK reports on a thread of its own.
class JackPresence {
 public:
  explicit JackPresence(std::string clientName);
  ~JackPresence();

  /// True while the server runs. When it has gone since the last call, false: the caller drops
  /// everything it opened on it, and the next call after a second looks for a new one.
  bool present();

 private:
  struct Client;

  std::string clientName_;
  std::unique_ptr<Client> client_;
  int64_t nextLookMs_ = 0;
};

}  // namespace korbix
