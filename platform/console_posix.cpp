#include <unistd.h>

#include "platform/console.h"

namespace orvx {

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace orvx
