// Runs another program to its end and passes on how it ended: orvx-sim --exec
// starts the program under test with the simulated register's port in its
// environment, and that program's exit status becomes the simulator's.
#pragma once

#include <string>
#include <vector>

namespace orvx {

// A variable the child gets in addition to this process's environment (it
// replaces one of the same name).
struct TEnvironmentEntry {
  std::string name;
  std::string value;
};

struct TChildExit {
  // The child's exit code; 128 + the signal number when a signal ended it,
  // as shells report it; kChildNotStarted when it could not be started.
  int status = 0;
  std::string error;  // why it could not be started; empty otherwise
};

inline constexpr int kChildNotStarted = 127;

// Starts command[0] (looked up on PATH unless it names a path) with the
// arguments command[1..], this process's environment plus `additions`, and
// the same standard streams; waits for it to end.
TChildExit RunChildProcess(const std::vector<std::string>& command,
                           const std::vector<TEnvironmentEntry>& additions);

}  // namespace orvx
