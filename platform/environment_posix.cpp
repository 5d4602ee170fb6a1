/*
 * Changes and lists the environment through setenv, unsetenv and environ.
 */
#include <stdlib.h>

#include "platform/environment.h"

extern char** environ;

namespace orvx {

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  // The final 1 overwrites a variable that already exists.
  setenv(name.c_str(), value.c_str(), 1);
}

void RemoveEnvironmentValue(const std::string& name) {
  unsetenv(name.c_str());
}

std::vector<std::string> EnvironmentNames(const std::string& prefix) {
  std::vector<std::string> names;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // The prefix is matched against the whole name=value text, and the name is cut at the first
    // '='.
    if (text.starts_with(prefix)) names.push_back(text.substr(0, text.find('=')));
  }
  return names;
}

}  // namespace orvx
