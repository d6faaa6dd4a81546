#include "discs/cdio_log.h"

#include <cdio/logging.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace korbix {

namespace {

struct LogBuffer {
  std::mutex mutex;
  std::deque<std::string> messages;
  std::atomic<uint64_t> count{0};
};

LogBuffer& buffer() {
  static LogBuffer instance;  // never destroyed before libcdio's last call: it outlives main()
  return instance;
}

const char* levelName(cdio_log_level_t level) {
  switch (level) {
    case CDIO_LOG_DEBUG:
      return "debug";
    case CDIO_LOG_INFO:
      return "info";
    case CDIO_LOG_WARN:
      return "warning";
    case CDIO_LOG_ERROR:
      return "error";
    case CDIO_LOG_ASSERT:
      return "assertion";
  }
  return "message";
}

// Runs on whatever thread called libcdio: a reader thread, a drive's worker, the interface thread.
void logHandler(cdio_log_level_t level, const char* message) {
  LogBuffer& log = buffer();
  log.count.fetch_add(1, std::memory_order_relaxed);
  std::string text = std::string(levelName(level)) + ": " + (message ? message : "");
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  std::lock_guard lock(log.mutex);
  if (log.messages.size() == kCdioLogKept) log.messages.pop_front();
  log.messages.push_back(std::move(text));
}

}  // namespace

void installCdioLogHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    buffer();  // made before any thread can log
    cdio_loglevel_default = CDIO_LOG_WARN;
    cdio_log_set_handler(logHandler);
  });
}

uint64_t cdioLogCount() {
  return buffer().count.load(std::memory_order_relaxed);
}

std::vector<std::string> takeCdioLogMessages() {
  LogBuffer& log = buffer();
  std::lock_guard lock(log.mutex);
  std::vector<std::string> out(log.messages.begin(), log.messages.end());
  log.messages.clear();
  return out;
}

}  // namespace korbix
