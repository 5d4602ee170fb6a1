// The program's one link to the register and the calls every user action
// makes around its commands: OpenLink, the command functions, CloseLink.
#pragma once

#include <cstdint>
#include <string>

#include "tarvex/link/zelto.h"

namespace orvx {

// The one link object; lives for the whole program.
extern TZelto Link;

// Message of the last exception caught by OpenLink, CloseLink or a command
// function (UTF-8); read by the text of result -1.
extern std::string LastErrorText;

// Opens COM`port` (1..256) at 9600 8N1 for an exchange, always anew: an open
// port, or one configured with another number, is closed first and the line
// given 200 ms. 0 opened; -2 port number out of range (nothing changes);
// -1 the port could not be opened (LastErrorText says why).
int32_t OpenLink(int32_t port);
// The same for a port named as users write it: "COMn", or a device path
// (beginning with '/') used as it is. -2 for a name that is neither.
int32_t OpenLink(const std::string& port_name);

// Closes the port if it is open. 0, or -1 with LastErrorText set.
int32_t CloseLink();

// Keeps the link open for a scope: opens it on construction, closes it on
// every way out when the open succeeded.
class TLinkSession {
 public:
  explicit TLinkSession(int32_t port) : FResult(OpenLink(port)) {}
  explicit TLinkSession(const std::string& port_name) : FResult(OpenLink(port_name)) {}
  ~TLinkSession() {
    if (FResult == 0) CloseLink();
  }
  TLinkSession(const TLinkSession&) = delete;
  TLinkSession& operator=(const TLinkSession&) = delete;
  // OpenLink's result: 0 when the link is open.
  int32_t Result() const { return FResult; }

 private:
  int32_t FResult;
};

}  // namespace orvx
