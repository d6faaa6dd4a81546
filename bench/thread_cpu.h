#pragma once

// The CPU time and the context switches of each thread of this process, as the kernel counts them
// (/proc/self/task), for benchmarks that must say which thread costs what: the window's own, the
// audio callback, the sound server's client thread in the process.

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace korbix::bench {

struct ThreadTimes {
  std::string name;      // the kernel's name for it (comm)
  int64_t cpuNs = 0;     // time on a CPU since it began
  int64_t switches = 0;  // voluntary and involuntary context switches since it began
};

/// Every thread of the process now, by thread id.
inline std::map<pid_t, ThreadTimes> threadTimes() {
  std::map<pid_t, ThreadTimes> threads;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const std::string dir = entry.path().string();
    ThreadTimes t;
    std::ifstream(dir + "/comm") >> t.name;
    std::ifstream(dir + "/schedstat") >> t.cpuNs;
    std::ifstream status(dir + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.find("ctxt_switches:") == std::string::npos) continue;
      std::istringstream fields(line.substr(line.find(':') + 1));
      int64_t n = 0;
      fields >> n;
      t.switches += n;
    }
    threads[static_cast<pid_t>(std::stoi(entry.path().filename().string()))] = t;
  }
  return threads;
}

/// What a thread did between two looks.
struct ThreadShare {
  double cpuPercent = 0;  // of one core
  double switchesPerSecond = 0;
};

/// The threads' shares of one core between `before` and `after`, `seconds` apart, summed by the
/// role `roleOf` gives each thread.
template <typename RoleOf>
std::map<std::string, ThreadShare> sharesByRole(const std::map<pid_t, ThreadTimes>& before,
                                                const std::map<pid_t, ThreadTimes>& after, double seconds,
                                                RoleOf roleOf) {
  std::map<std::string, ThreadShare> roles;
  for (const auto& [tid, now] : after) {
    const auto then = before.find(tid);
    const int64_t cpu = now.cpuNs - (then != before.end() ? then->second.cpuNs : 0);
    const int64_t switches = now.switches - (then != before.end() ? then->second.switches : 0);
    ThreadShare& share = roles[roleOf(tid, now.name)];
    share.cpuPercent += 100.0 * static_cast<double>(cpu) * 1e-9 / seconds;
    share.switchesPerSecond += static_cast<double>(switches) / seconds;
  }
  return roles;
}

}  // namespace korbix::bench
