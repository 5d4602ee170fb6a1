// The simulated register keeps its own clock as an offset from the host's
// local time, so setting it never touches the host. Its dates are counted in
// seconds since 1970-01-01 on the shared civil calendar, to compare and step
// them simply.
#pragma once

#include <cstdint>

#include "platform/civil_date.h"

namespace orvx::sim {

// The host's local time as civil seconds.
int64_t HostLocalSeconds();

}  // namespace orvx::sim
