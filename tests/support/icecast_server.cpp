/*
 * Runs a real icecast2 process for a test and reads streams back from it over loopback sockets.
 * Construction picks a port and writes the configuration, start() launches the process and polls
 * its status page, and shownTitle() and listeners() fetch and parse that page anew on every call.
 * A StreamListener gathers a mount's bytes on its own thread into a State shared with the test,
 * and decodeOggVorbis turns such bytes into samples. The port and folder outlive kill(), so
 * start() may follow it.
 */
#include "icecast_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

extern char** environ;

namespace korbix::test {

namespace {

// Port 0 in the zeroed address lets the kernel choose a free port, which getsockname reads back.
// The socket is closed so that the server can bind that number itself.
int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

int connectTo(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(s);
    return -1;
  }
  // Bounds each recv to two seconds, so that a silent server cannot hang the caller; the limit
  // holds per call, not for a whole answer.
  timeval timeout{2, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return s;
}

std::string configuration(const std::string& folder, int port, int relayOf) {
  std::string relay;
  if (relayOf != 0) {
    relay = "<master-update-interval>1</master-update-interval>"
            "<relay><server>127.0.0.1</server><port>" + std::to_string(relayOf) +
            "</port><mount>/live.ogg</mount><local-mount>/live.ogg</local-mount>"
            "<on-demand>0</on-demand><relay-shoutcast-metadata>0</relay-shoutcast-metadata></relay>";
  }
  // With burst-size 0 a new listener is sent no backlog on joining.
  return "<icecast><limits><clients>20</clients><sources>4</sources><queue-size>1048576</queue-size>"
         "<burst-size>0</burst-size><source-timeout>10</source-timeout></limits>"
         "<authentication><source-password>" + std::string(IcecastServer::kPassword) +
         "</source-password><admin-user>admin</admin-user><admin-password>admin-secret</admin-password>"
         "<relay-password>relay-secret</relay-password></authentication>"
         "<hostname>127.0.0.1</hostname><listen-socket><port>" + std::to_string(port) +
         "</port><bind-address>127.0.0.1</bind-address></listen-socket>" + relay +
         "<fileserve>1</fileserve><paths><basedir>/usr/share/icecast2</basedir><logdir>" + folder +
         "</logdir><webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>"
         "</paths><logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel>"
         "</logging><security><chroot>0</chroot>" +
         // Icecast will not run as root; it takes this user instead.
         std::string(geteuid() == 0 ? "<changeowner><user>nobody</user><group>nogroup</group></changeowner>" : "") +
         "</security></icecast>";
}

// Unparsable JSON or a missing source falls through Qt's empty defaults to an empty object, which
// the callers read as no mount.
QJsonObject mountStatus(const std::string& json) {
  const QJsonObject stats = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object()["icestats"].toObject();
  const QJsonValue source = stats["source"];
  // One mount is an object, several an array.
  const QJsonArray sources = source.isArray() ? source.toArray() : QJsonArray{source};
  for (const QJsonValue& s : sources) {
    // The listen URL carries host and port before the mount, so only its end is compared.
    if (s.toObject()["listenurl"].toString().endsWith(QString::fromLatin1(IcecastServer::kMount))) return s.toObject();
  }
  return {};
}

}  // namespace

bool IcecastServer::available() { return access("/usr/bin/icecast2", X_OK) == 0; }

IcecastServer::IcecastServer(int relayOf) : port_(freePort()) {
  // mkdtemp replaces the X characters in place, so this must be a writable array.
  char name[] = "/tmp/korbix-icecast-XXXXXX";
  folder_ = mkdtemp(name);
  chmod(folder_.c_str(), 0777);  // the user icecast changes to writes its logs here
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // start() can run.
  std::ofstream(folder_ + "/icecast.xml") << configuration(folder_, port_, relayOf);
}

IcecastServer::~IcecastServer() {
  kill();
  QDir(QString::fromStdString(folder_)).removeRecursively();
}

// A spawn that succeeds only shows that the process exists, so the status page is polled up to 100
// times with 50 ms pauses, about 5 s plus the requests. When that runs out, pid_ stays set and
// kill() or the destructor still ends the process.
bool IcecastServer::start() {
  const std::string config = folder_ + "/icecast.xml";
  const char* args[] = {"icecast2", "-c", config.c_str(), nullptr};
  if (posix_spawn(&pid_, "/usr/bin/icecast2", nullptr, nullptr, const_cast<char* const*>(args), environ) != 0)
    return false;
  for (int i = 0; i < 100; ++i) {
    if (!get("/status-json.xsl").empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void IcecastServer::kill() {
  // Signalling pid -1 would reach every process this user may signal. The check also lets the
  // destructor follow an explicit kill().
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  // Waits until the process is really gone and reaped, so that a later start() does not meet it
  // still holding the port.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// HTTP/1.0 has the server close the connection after the answer, which ends the read loop; a
// time-out ends it too and keeps what came. The status line is not examined, so an error page's
// body is returned like any other.
std::string IcecastServer::get(const std::string& path) const {
  const int s = connectTo(port_);
  if (s < 0) return {};
  const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
  // MSG_NOSIGNAL turns a connection closed by the server into an error return instead of a SIGPIPE
  // that would end the test.
  send(s, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(s);
  const size_t body = answer.find("\r\n\r\n");
  return body == std::string::npos ? std::string() : answer.substr(body + 4);
}

std::string IcecastServer::shownTitle() const {
  const QJsonObject mount = mountStatus(get("/status-json.xsl"));
  const QString artist = mount["artist"].toString();
  const QString title = mount["title"].toString();
  if (artist.isEmpty()) return title.toStdString();
  return (artist + QStringLiteral(" - ") + title).toStdString();
}

int IcecastServer::listeners() const {
  const QJsonObject mount = mountStatus(get("/status-json.xsl"));
  return mount.isEmpty() ? -1 : mount["listeners"].toInt();
}

// Shared by the test and the reading thread: quit is atomic, and bytes is touched only under the
// mutex.
struct StreamListener::State {
  std::atomic<bool> quit{false};
  mutable std::mutex mutex;
  std::string bytes;
  std::thread thread;
};

// Returns without waiting for the connection, so bytes() may be empty at first. The thread has its
// own copies of port and mount.
StreamListener::StreamListener(int port, const std::string& mount) : state_(new State) {
  state_->thread = std::thread([state = state_, port, mount] {
    const int s = connectTo(port);
    if (s < 0) return;
    const std::string request = "GET " + mount + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    send(s, request.data(), request.size(), MSG_NOSIGNAL);
    // Replaces the two seconds set by connectTo with 100 ms, so that the destructor's join is not
    // held up long on a quiet stream.
    timeval timeout{0, 100000};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string received;
    bool inBody = false;
    char buffer[8192];
    while (!state->quit) {
      const ssize_t n = recv(s, buffer, sizeof buffer, 0);
      if (n == 0) break;
      if (n < 0) continue;  // the time-out: look at quit again
      if (inBody) {
        const std::lock_guard lock(state->mutex);
        state->bytes.append(buffer, static_cast<size_t>(n));
        continue;
      }
      // The header may arrive in pieces, so it is gathered until its blank line is found; anything
      // after that in the same read is already stream data.
      received.append(buffer, static_cast<size_t>(n));
      if (const size_t end = received.find("\r\n\r\n"); end != std::string::npos) {
        inBody = true;
        const std::lock_guard lock(state->mutex);
        state->bytes = received.substr(end + 4);
      }
    }
    close(s);
  });
}

// The thread uses the state until it returns, so the join must come before the delete.
StreamListener::~StreamListener() {
  state_->quit = true;
  state_->thread.join();
  delete state_;
}

std::string StreamListener::bytes() const {
  const std::lock_guard lock(state_->mutex);
  return state_->bytes;
}

std::vector<float> decodeOggVorbis(const std::string& bytes) {
  struct Reader {
    const std::string& bytes;
    size_t at = 0;
  } reader{bytes};
  // With no seek function, vorbisfile treats the input as a plain forward stream and passes from
  // one chained stream to the next.
  ov_callbacks callbacks{};
  callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
    auto* r = static_cast<Reader*>(source);
    // At the end of the bytes this is 0, which vorbisfile takes as the end of the file.
    const size_t n = std::min(size * count, r->bytes.size() - r->at);
    std::memcpy(out, r->bytes.data() + r->at, n);
    r->at += n;
    return size == 0 ? 0 : n / size;
  };
  OggVorbis_File file;
  std::vector<float> samples;
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return samples;
  for (;;) {
    float** pcm = nullptr;
    int link = 0;
    const long frames = ov_read_float(&file, &pcm, 4096, &link);
    // A hole is a gap in the data, not the end: decoding resumes after it. Other negative results
    // stop the loop and keep the samples so far.
    if (frames == OV_HOLE) continue;
    if (frames <= 0) break;
    // Frames count per channel, so 1024 frames add 2048 floats.
    for (long i = 0; i < frames; ++i) {
      samples.push_back(pcm[0][i]);
      samples.push_back(pcm[1][i]);
    }
  }
  ov_clear(&file);
  return samples;
}

}  // namespace korbix::test
