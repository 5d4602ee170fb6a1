#include "platform/console.h"

#include <unistd.h>

namespace orvx {

std::vector<std::string> CommandLineWords(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// Terminals here take UTF-8 and lines end with LF already.
void UseUtf8Output() {}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace orvx
