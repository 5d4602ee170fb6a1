/*
 * Windows versions of the thread CPU clock and local time, read with GetThreadTimes and
 * GetLocalTime.
 */
#include <windows.h>

#include "platform/clock.h"

namespace orvx {

int64_t ThreadCpuUs() {
  FILETIME created, exited, kernel, user;
  // A failed call reports 0 microseconds.
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  auto ticks = [](const FILETIME& t) {
    // Joins the two 32-bit halves into one 64-bit count.
    return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  // FILETIME counts 100 ns steps.
  return (ticks(kernel) + ticks(user)) / 10;
}

TCivilTime LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace orvx
