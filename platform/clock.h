// Millisecond tick counter and sleeping: every deadline in the tools is
// measured on this monotonic clock.
#pragma once

#include <cstdint>

#include "platform/civil_date.h"

namespace orvx {

// Milliseconds since an arbitrary fixed point; never goes backwards.
int64_t TickMs();
// Microseconds on the same clock, for intervals shorter than a millisecond.
int64_t TickUs();
void SleepMs(int64_t ms);
void SleepUs(int64_t us);

// CPU time the calling thread has used, in microseconds: benchmarks show
// that waiting rests the processor.
int64_t ThreadCpuUs();

// The computer's local calendar time, for the commands that send "today" or
// "now" to the register.
TCivilTime LocalNow();

}  // namespace orvx
