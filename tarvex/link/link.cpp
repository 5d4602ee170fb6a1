/*
 * Opens and closes the one shared link, turning TZelto's exceptions into result codes and keeping
 * their text in LastErrorText.
 */
#include "tarvex/link/link.h"

#include <exception>

#include "platform/clock.h"
#include "platform/host_paths.h"

namespace orvx {

TZelto Link;
std::string LastErrorText;

int32_t OpenLink(int32_t port) {
  if (port < kMinComPort || port > kMaxComPort) return -2;
  return OpenLink("COM" + std::to_string(port));
}

int32_t OpenLink(const std::string& port_name) {
  if (ResolvePortName(port_name).empty()) return -2;
  try {
    // An open port is closed first, as is a port set to another name, and the reopen pause is
    // waited before reopening.
    if (Link.IsOpen() || Link.PortName() != port_name) {
      Link.Close();
      SleepMs(Link.Timing().reopen_pause_ms);
    }
    Link.SetPortName(port_name);
    Link.Open();
    return 0;
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return -1;
  }
}

int32_t CloseLink() {
  try {
    Link.Close();
    return 0;
  } catch (const std::exception& e) {
    LastErrorText = e.what();
    return -1;
  }
}

}  // namespace orvx
