#pragma once

#include <string>
#include <vector>

namespace korbix::test {

/// A real Icecast 2 server on 127.0.0.1, run by the test in a folder of its own with a
/// configuration the test writes, on a free port. Its source password is `kPassword`. With
/// `relayOf`, it relays the mount "/live.ogg" of the server on that port.
class IcecastServer {
 public:
  static constexpr const char* kPassword = "source-secret";
  static constexpr const char* kMount = "/live.ogg";

  /// True when icecast2 is installed.
  static bool available();

  explicit IcecastServer(int relayOf = 0);
  ~IcecastServer();
  IcecastServer(const IcecastServer&) = delete;
  IcecastServer& operator=(const IcecastServer&) = delete;

  /// Starts it (again, on the same port) and waits until it answers; false when it did not.
  bool start();
  /// Kills it at once, as a crash would.
  void kill();
  int port() const { return port_; }
  /// The body of a GET of `path`, empty when the server does not answer.
  std::string get(const std::string& path) const;
  /// The status JSON's "artist - title" of the mount, empty while there is none.
  std::string shownTitle() const;
  /// Listeners on the mount, by the status JSON; -1 when the mount is not there.
  int listeners() const;

 private:
  std::string folder_;
  int port_ = 0;
  int pid_ = -1;
};

/// A listener on a mount: reads the stream on a thread of its own until destroyed.
class StreamListener {
 public:
  StreamListener(int port, const std::string& mount);
  ~StreamListener();
  /// The bytes received so far (the HTTP header left out).
  std::string bytes() const;

 private:
  struct State;
  State* state_;
};

/// Interleaved stereo float samples of all the chained Ogg Vorbis streams in `bytes`.
std::vector<float> decodeOggVorbis(const std::string& bytes);

}  // namespace korbix::test
