// Millisecond tick counter and sleeping: every deadline in the tools is
// measured on this monotonic clock.
#pragma once

#include <cstdint>

namespace orvx {

// Milliseconds since an arbitrary fixed point; never goes backwards.
int64_t TickMs();
// Microseconds on the same clock, for intervals shorter than a millisecond.
int64_t TickUs();
void SleepMs(int64_t ms);
void SleepUs(int64_t us);

}  // namespace orvx
