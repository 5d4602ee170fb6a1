// Lets a server run until the user or the system asks the process to stop
// (Ctrl+C, a termination request), whichever of its threads the request
// reaches: orvx-sim serves its register until then.
#pragma once

namespace orvx {

// Blocks until a stop is requested. Call it from one thread, once.
void WaitForStopRequest();

}  // namespace orvx
