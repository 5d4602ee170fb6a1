/*
 * Gives the host's local time from the platform clock as civil seconds, the base that the register
 * clock offsets.
 */
#include "sim/register_clock.h"

#include "platform/clock.h"

namespace orvx::sim {

int64_t HostLocalSeconds() { return CivilToSeconds(LocalNow()); }

}  // namespace orvx::sim
