#include <shout/shout.h>

#include <csignal>
#include <mutex>

#include "broadcast/stream_connection.h"

namespace korbix {

namespace {

// More than this many bytes waiting to go out is a network that cannot carry the stream: about
// eight seconds at 128 kbit/s. Better to start again than to let listeners fall ever further back.
constexpr ssize_t kMostQueuedBytes = 128 * 1024;

class ShoutConnection final : public StreamConnection {
 public:
  explicit ShoutConnection(shout_t* shout) : shout_(shout) {}
  ~ShoutConnection() override {
    close();
    shout_free(shout_);
  }

  void open() override {
    close();
    const int result = shout_open(shout_);
    if (result == SHOUTERR_SUCCESS || result == SHOUTERR_CONNECTED) {
      state_ = State::connected;
    } else if (result == SHOUTERR_BUSY) {
      state_ = State::connecting;
    } else {
      fail(result);
    }
  }

  State poll() override {
    if (state_ != State::connecting) return state_;
    const int result = shout_get_connected(shout_);
    if (result == SHOUTERR_CONNECTED) {
      state_ = State::connected;
    } else if (result != SHOUTERR_BUSY) {
      fail(result);
    }
    return state_;
  }

  bool send(const std::string& bytes) override {
    if (state_ != State::connected) return false;
    if (!bytes.empty()) {
      const int result = shout_send(shout_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      if (result != SHOUTERR_SUCCESS && result != SHOUTERR_BUSY) {
        fail(result);
        return false;
      }
    }
    if (shout_queuelen(shout_) > kMostQueuedBytes) {
      error_ = "the network cannot carry the stream";
      shout_close(shout_);
      state_ = State::failed;
      return false;
    }
    return true;
  }

  void close() override {
    if (state_ == State::connected || state_ == State::connecting) shout_close(shout_);
    state_ = State::closed;
  }

  std::string error() const override { return error_; }

 private:
  void fail(int result) {
    error_ = shout_get_error(shout_);
    // A login refused is the server's answer to the password (or the mount, when another source
    // holds it): trying it again unchanged only hammers the server.
    state_ = result == SHOUTERR_NOLOGIN ? State::refused : State::failed;
    shout_close(shout_);
  }

  shout_t* shout_;
  State state_ = State::closed;
  std::string error_;
};

}  // namespace

std::unique_ptr<StreamConnection> makeShoutConnection(const BroadcastTarget& target, std::string* whyNot) {
  static std::once_flag initialised;
  std::call_once(initialised, [] {
    shout_init();
    // A server that goes away closes the socket under a send; the send must fail, not the
    // program end by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
  });
  shout_t* shout = shout_new();
  if (shout == nullptr) {
    *whyNot = "out of memory";
    return nullptr;
  }
  const bool ok = shout_set_host(shout, target.host.c_str()) == SHOUTERR_SUCCESS &&
                  shout_set_port(shout, static_cast<unsigned short>(target.port)) == SHOUTERR_SUCCESS &&
                  shout_set_user(shout, target.user.c_str()) == SHOUTERR_SUCCESS &&
                  shout_set_password(shout, target.password.c_str()) == SHOUTERR_SUCCESS &&
                  shout_set_mount(shout, target.mount.c_str()) == SHOUTERR_SUCCESS &&
                  shout_set_protocol(shout, SHOUT_PROTOCOL_HTTP) == SHOUTERR_SUCCESS &&
                  shout_set_content_format(shout, SHOUT_FORMAT_OGG, SHOUT_USAGE_AUDIO, nullptr) == SHOUTERR_SUCCESS &&
                  shout_set_agent(shout, "Korbix") == SHOUTERR_SUCCESS &&
                  shout_set_meta(shout, SHOUT_META_NAME, "Korbix live mix") == SHOUTERR_SUCCESS &&
                  shout_set_tls(shout, SHOUT_TLS_DISABLED) == SHOUTERR_SUCCESS &&
                  shout_set_nonblocking(shout, 1) == SHOUTERR_SUCCESS;
  if (!ok) {
    *whyNot = shout_get_error(shout);
    shout_free(shout);
    return nullptr;
  }
  return std::make_unique<ShoutConnection>(shout);
}

}  // namespace korbix
