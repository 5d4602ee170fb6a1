// tarvex-cli run as a script runs it, against the simulated register of the
// fixture: its output lines and its exit status. TARVEX_CLI is the tool's path.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/register_fixture.h"

namespace orvx::testing {

struct TCliRun {
  int status = -1;  // the exit status, -1 when the tool did not exit normally
  std::string out;
};

// What the run keeps of the tool's standard error; kAsGiven leaves it to a
// redirection among the arguments.
enum class TCliStderr { kDiscard, kMerge, kAsGiven };

// Runs tarvex-cli with `args` (shell words) and collects its output.
inline TCliRun RunCli(const std::string& args, TCliStderr err = TCliStderr::kDiscard) {
  const char* redirect = err == TCliStderr::kMerge ? " 2>&1" : err == TCliStderr::kDiscard ? " 2>/dev/null" : "";
  const std::string cmd = std::string(TARVEX_CLI) + " " + args + redirect;
  TCliRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return run;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
  const int st = pclose(p);
  run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return run;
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
