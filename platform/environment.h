// Changes to this process's environment that the programs it starts, and
// the libraries it loads, see as well. This header names no OS type.
#pragma once

#include <string>

namespace orvx {

// Sets `name` to `value`; an empty value removes it on Windows, where
// variables cannot be empty.
void SetEnvironmentValue(const std::string& name, const std::string& value);
void RemoveEnvironmentValue(const std::string& name);

}  // namespace orvx
