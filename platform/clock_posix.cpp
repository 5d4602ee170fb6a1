/*
 * POSIX versions of the thread CPU clock and local time, read with clock_gettime and localtime_r.
 */
#include <time.h>

#include "platform/clock.h"

namespace orvx {

int64_t ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1'000;
}

TCivilTime LocalNow() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace orvx
