#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korbix {

/// How the stream is encoded.
enum class StreamCodec { vorbis, opus };

/// Where the mix is broadcast: a mount point on a streaming server, and how to speak to it.
struct BroadcastTarget {
  std::string host;
  int port = 8000;
  std::string user = "source";
  /// Starts with '/'.
  std::string mount;
  /// From the settings file or the environment, never from the command line: a command line is
  /// there for every user of the machine to read.
  std::string password;
  StreamCodec codec = StreamCodec::vorbis;
  int bitrateKbps = 128;

  /// The address without the password, for messages.
  std::string describe() const;
};

/// Reads "icecast://[user@]host[:port]/mount" (the mount's extension ".opus" asks for Opus, any
/// other for Vorbis). A password in the address is refused, with the reason in `whyNot`: it would
/// be shown by every process list.
std::optional<BroadcastTarget> parseBroadcastUrl(std::string_view url, std::string* whyNot);

/// The environment variable that may hold the server's password.
inline constexpr const char* kBroadcastPasswordVariable = "KORBIX_BROADCAST_PASSWORD";

}  // namespace korbix
