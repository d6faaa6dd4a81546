/*
 * Carries a signal out of the handler into Qt's event loop through a socket pair: the handler
 * writes a byte to one end, and a notifier on the other reads it and runs the callback. The
 * descriptors and the last signal number are globals, as a handler gets no context, so only one
 * bridge may live at a time.
 */
#include "shell/signal_bridge.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace korbix {

namespace {

// The signals that ask the program to end.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

int gSignalFds[2] = {-1, -1};
volatile std::sig_atomic_t gReceived = 0;

void onUnixSignal(int signal) {
  // Only async-signal-safe work here.
  gReceived = signal;
  const char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(gSignalFds[0], &byte, 1);
}

bool ignored(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

SignalBridge::SignalBridge(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  gReceived = 0;  // what a bridge before this one heard is not this one's
  // Without the pair no handler is installed, and `received()` stays 0.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalFds) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(gSignalFds[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    [[maybe_unused]] ssize_t got = ::read(gSignalFds[1], &byte, 1);
    if (onSignal_) onSignal_();
  });
  // Installed last, so that the handler finds its descriptor open.
  struct sigaction action {};
  action.sa_handler = onUnixSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kEndingSignals)
    if (!ignored(signal)) sigaction(signal, &action, nullptr);
}

// Handlers go before the descriptors close, or a late signal could write to a closed or reused
// one.
SignalBridge::~SignalBridge() {
  for (int signal : kEndingSignals)
    if (!ignored(signal)) std::signal(signal, SIG_DFL);
  notifier_.reset();
  for (int& fd : gSignalFds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int SignalBridge::received() {
  return gReceived;
}

}  // namespace korbix
