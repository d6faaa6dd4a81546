/*
 * Asks the system to run the calling thread under SCHED_FIFO and puts a refusal into words. The
 * request and the explanation use the same priority, so the limit is compared with exactly what
 * was asked for.
 */
#include "outputs/realtime_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace korbix {

namespace {
constexpr int kRealtimePriority = 10;
}  // namespace

bool tryRealtimePriority() {
  sched_param param{};
  param.sched_priority = kRealtimePriority;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

bool runsRealtime() {
  // On Linux, 0 names the calling thread, not the whole process.
  const int policy = sched_getscheduler(0);
  return policy == SCHED_FIFO || policy == SCHED_RR;
}

std::string realtimeRefusalReason() {
  if (geteuid() == 0) return {};
  rlimit limit{};
  // A limit of exactly 10 is enough; 9 gives the text below.
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur >= static_cast<rlim_t>(kRealtimePriority)) return {};
  return "the user may not give threads real-time priority (RLIMIT_RTPRIO is " +
         std::to_string(limit.rlim_cur) +
         "; a line such as \"@audio - rtprio 95\" in /etc/security/limits.d/ with the user in the audio "
         "group allows it)";
}

}  // namespace korbix
