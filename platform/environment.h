// Changes to this process's environment that the programs it starts, and
// the libraries it loads, see as well. This header names no OS type.
#pragma once

#include <string>
#include <vector>

namespace orvx {

// Sets `name` to `value`; an empty value removes it on Windows, where
// variables cannot be empty.
void SetEnvironmentValue(const std::string& name, const std::string& value);
void RemoveEnvironmentValue(const std::string& name);

// Names of the variables set in this process whose name begins with `prefix`.
std::vector<std::string> EnvironmentNames(const std::string& prefix);

}  // namespace orvx
