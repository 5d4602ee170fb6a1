/*
 * Reads std::chrono::steady_clock, which never runs backwards, and puts the calling thread to
 * sleep for microsecond spans.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace orvx {

using std::chrono::steady_clock;

int64_t TickMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t TickUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int64_t ms) { SleepUs(ms * 1000); }

void SleepUs(int64_t us) {
  // Zero or negative spans return at once.
  if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

}  // namespace orvx
