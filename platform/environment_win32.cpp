#include <stdlib.h>

#include "platform/environment.h"

namespace orvx {

// The C runtime's copy is the one getenv reads (and the one every module of
// the process shares through msvcrt); _putenv_s updates the system's as well.
void SetEnvironmentValue(const std::string& name, const std::string& value) {
  _putenv_s(name.c_str(), value.c_str());
}

void RemoveEnvironmentValue(const std::string& name) {
  _putenv_s(name.c_str(), "");
}

}  // namespace orvx
