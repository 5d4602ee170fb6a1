// The two beeps of the edit controls: the default message beep that fields
// sound when they refuse a key, and the simple beep of a grid cell that
// refuses to be left. Tests swap the handlers to count them.
#pragma once

#include <functional>

namespace orvx {

void MessageBeep();
void SimpleBeep();

// Install `handler` (an empty one restores the system beep) and return the
// handler replaced.
std::function<void()> SetMessageBeepHandler(std::function<void()> handler);
std::function<void()> SetSimpleBeepHandler(std::function<void()> handler);

}  // namespace orvx
