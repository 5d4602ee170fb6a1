// Subcommands of tarvex-cli. Each family of commands contributes its own
// entries; main dispatches by name and prints the help from the same table.
#pragma once

#include <cstdint>
#include <vector>

#include "tarvex/cli/cli_support.h"
#include "tarvex/link/link.h"

namespace orvx::cli {

struct TSubcommand {
  const char* name;
  const char* synopsis;  // arguments after the name
  const char* help;      // one or two lines
  int (*run)(TArgs& args, int32_t port);
};

// Opens the link on `port`, runs `body` (which returns an outcome), closes
// the link whatever happened (also on an exception), and reports. A failed open is the outcome.
template <typename Body>
int RunOnLink(int32_t port, Body&& body) {
  TOutcome outcome;
  outcome.result = OpenLink(port);
  if (outcome.result == 0) {
    struct TCloser {
      ~TCloser() { CloseLink(); }
    } closer;
    outcome = body();
  }
  return Report(outcome);
}

void AppendLinkSubcommands(std::vector<TSubcommand>& table);
void AppendDeviceSubcommands(std::vector<TSubcommand>& table);

}  // namespace orvx::cli
