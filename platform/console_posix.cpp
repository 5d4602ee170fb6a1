#include "platform/console.h"

#include <unistd.h>

namespace orvx {

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace orvx
