// Millisecond tick counter and sleeping: every deadline in the tools is
// measured on this monotonic clock.
#pragma once

#include <cstdint>

namespace orvx {

// Milliseconds since an arbitrary fixed point; never goes backwards.
int64_t TickMs();
void SleepMs(int64_t ms);

}  // namespace orvx
