// A long run - a soak of thousands of exchanges - must end holding what it
// held at the start: these read what the process holds now, so a leaked
// descriptor or a growing heap shows as a difference between two readings.
// This header names no OS type; each OS has its own implementation.
#pragma once

#include <cstdint>

namespace orvx {

// Files, sockets, pipes and terminals the process has open; -1 when the
// system cannot say.
int OpenDescriptorCount();

// Bytes of the process's memory resident now; -1 when the system cannot say.
int64_t ResidentBytes();

}  // namespace orvx
