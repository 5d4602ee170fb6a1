// tarvex-cli run as a script runs it, against the simulated register of the
// fixture: its output lines and its exit status. TARVEX_CLI is the tool's path.
#pragma once

#include <filesystem>
#include <string>

#include "platform/shell_command.h"
#include "tests/support/register_fixture.h"

namespace orvx::testing {

using TCliRun = TShellRun;

// What the run keeps of the tool's standard error; kAsGiven leaves it to a
// redirection among the arguments.
enum class TCliStderr { kDiscard, kMerge, kAsGiven };

// Runs tarvex-cli with `args` (shell words) and collects its output.
inline TCliRun RunCli(const std::string& args, TCliStderr err = TCliStderr::kDiscard) {
  // Absolute in the host's own form (a Windows shell takes no POSIX path).
  const std::string tool = std::filesystem::absolute(TARVEX_CLI).string();
  const std::string discard = std::string(" 2>") + kShellNullDevice;
  const std::string redirect = err == TCliStderr::kMerge ? " 2>&1" : err == TCliStderr::kDiscard ? discard : "";
  return RunShellCommand(tool + " " + args + redirect);
}

// A simulated register that only the tool talks to.
class TCliFixture : public TRegisterFixture {
 protected:
  explicit TCliFixture(sim::TModelKind kind = sim::TModelKind::kDefault)
      : TRegisterFixture(kind, TLinkAtStart::kClosed) {}

  // tarvex-cli --port <port> <args>.
  TCliRun Cli(const std::string& args, TCliStderr err = TCliStderr::kDiscard, int port = kPort) {
    return RunCli("--port " + std::to_string(port) + " " + args, err);
  }
};

}  // namespace orvx::testing
