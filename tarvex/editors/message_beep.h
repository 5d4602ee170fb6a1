// The default message beep that fields sound when they refuse a key. Tests
// swap the handler to count the beeps.
#pragma once

#include <functional>

namespace orvx {

void MessageBeep();

// Installs `handler` (an empty one restores the system beep) and returns the
// handler it replaces.
std::function<void()> SetMessageBeepHandler(std::function<void()> handler);

}  // namespace orvx
