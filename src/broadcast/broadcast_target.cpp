/*
 * Splits a broadcast address into server, port, user, mount and codec, or gives the reason it
 * cannot. parseBroadcastUrl() cuts pieces off from the outside in: scheme, mount, user, port, and
 * what remains is the host. The password stays empty for the caller to fill in.
 */
#include "broadcast/broadcast_target.h"

#include <charconv>

namespace korbix {

namespace {

constexpr std::string_view kScheme = "icecast://";

bool endsWith(std::string_view text, std::string_view end) {
  // The size test has to come first: with a shorter text the subtraction would wrap and substr()
  // would throw.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Host names and mount points go into an HTTP request line and headers: nothing that could end a
// line or a field gets through.
bool plainText(std::string_view text) {
  for (const char c : text) {
    // char may be signed; without the conversion, UTF-8 bytes from 0x80 up would turn negative and
    // be refused as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string BroadcastTarget::describe() const {
  return "icecast://" + user + "@" + host + ":" + std::to_string(port) + mount;
}

// `whyNot` must not be null, and it is written only on failure. As an example,
// "dj@host:9000/mix.opus" after the scheme gives user dj, host host, port 9000 and Opus at 96
// kbit/s.
std::optional<BroadcastTarget> parseBroadcastUrl(std::string_view url, std::string* whyNot) {
  auto fail = [whyNot](const std::string& why) {
    *whyNot = why;
    return std::nullopt;
  };
  if (url.substr(0, kScheme.size()) != kScheme)
    return fail("a broadcast address starts with icecast:// (icecast://user@host:port/mount)");
  std::string_view rest = url.substr(kScheme.size());
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash + 1 >= rest.size())
    return fail("the broadcast address names no mount point (icecast://user@host:port/mount)");
  std::string_view authority = rest.substr(0, slash);
  const std::string_view mount = rest.substr(slash);
  BroadcastTarget target;
  // Must run before the port is looked for, as it tells a colon in the user part, which marks a
  // password, from the one before the port.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view user = authority.substr(0, at);
    if (user.find(':') != std::string_view::npos)
      return fail(std::string("a password in the broadcast address would be shown to every user of the machine: "
                              "put it in the settings file or in ") +
                  kBroadcastPasswordVariable);
    // An empty user, as in "@host", keeps the default.
    if (!user.empty()) target.user = std::string(user);
    authority = authority.substr(at + 1);
  }
  if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole text must be digits: "80x" stops early and an empty port is an error, while 0 and
    // 70000 fall outside the range.
    if (error != std::errc() || end != port.data() + port.size() || value <= 0 || value > 65535)
      return fail("the broadcast address has no valid port: " + std::string(port));
    target.port = value;
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return fail("the broadcast address names no server");
  if (!plainText(authority) || !plainText(mount) || !plainText(target.user))
    return fail("the broadcast address holds spaces or control characters");
  target.host = std::string(authority);
  target.mount = std::string(mount);
  // The match is case-sensitive, so ".OPUS" stays with Vorbis.
  if (endsWith(target.mount, ".opus")) {
    target.codec = StreamCodec::opus;
    target.bitrateKbps = 96;
  }
  return target;
}

}  // namespace korbix
