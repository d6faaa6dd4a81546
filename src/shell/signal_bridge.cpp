/*
 * Carries a signal out of its handler into the Qt event loop through a socket pair: the handler
 * writes to end 0, and end 1 wakes a notifier that runs the callback. The pair is global because a
 * handler receives no object, so one bridge may exist at a time.
 */
#include "shell/signal_bridge.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace korbix {

namespace {

int gSignalFds[2] = {-1, -1};

void onUnixSignal(int) {
  const char byte = 1;
  // Only async-signal-safe work here.
  [[maybe_unused]] ssize_t written = ::write(gSignalFds[0], &byte, 1);
}

}  // namespace

SignalBridge::SignalBridge(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  // Without the pair no handler is installed, and both signals keep their earlier action.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalFds) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(gSignalFds[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    [[maybe_unused]] ssize_t got = ::read(gSignalFds[1], &byte, 1);
    if (onSignal_) onSignal_();
  });
  struct sigaction action {};
  action.sa_handler = onUnixSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

SignalBridge::~SignalBridge() {
  // Default actions return first, so that no handler writes to a descriptor closed below.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  notifier_.reset();
  for (int& fd : gSignalFds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace korbix
