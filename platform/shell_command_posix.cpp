/*
 * Runs a command through popen's shell and reads all of its standard output in 4096-byte chunks.
 * The status comes from pclose, or is -1 when the command did not exit normally or could not
 * start.
 */
#include <stdio.h>
#include <sys/wait.h>

#include "platform/shell_command.h"

namespace orvx {

const char* const kShellNullDevice = "/dev/null";

TShellRun RunShellCommand(const std::string& command) {
  TShellRun run;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
  const int st = pclose(p);
  run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return run;
}

}  // namespace orvx
