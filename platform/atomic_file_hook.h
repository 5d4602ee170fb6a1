// The test hook of AtomicFile as its implementations consult it. Only the
// atomic_file_*.cpp files include this.
#pragma once

#include "platform/atomic_file.h"

namespace orvx {

// False when a test's hook wants `step` to fail.
bool AtomicFileStepAllowed(AtomicFileStep step, const std::filesystem::path& target);

}  // namespace orvx
