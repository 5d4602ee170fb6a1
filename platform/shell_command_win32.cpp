#include <stdio.h>

#include "platform/shell_command.h"

namespace orvx {

const char* const kShellNullDevice = "NUL";

TShellRun RunShellCommand(const std::string& command) {
  TShellRun run;
  // Binary: the bytes as the program wrote them, no line ends changed.
  FILE* p = _popen(command.c_str(), "rb");
  if (p == nullptr) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
  run.status = _pclose(p);
  return run;
}

}  // namespace orvx
