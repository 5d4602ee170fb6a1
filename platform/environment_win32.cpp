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

// The C runtime's copy again, so the names match what getenv finds.
std::vector<std::string> EnvironmentNames(const std::string& prefix) {
  std::vector<std::string> names;
  for (char** entry = _environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.starts_with(prefix)) names.push_back(text.substr(0, text.find('=')));
  }
  return names;
}

}  // namespace orvx
