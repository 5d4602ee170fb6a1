// What every host shares of its paths: port names as users write them, and
// the override of the program's directory.
#include "platform/host_paths.h"

#include <cctype>
#include <cstdlib>

#include "platform/environment.h"

namespace orvx {

std::string ComPortVariable(int n) {
  return "ORVX_COM" + std::to_string(n);
}

void SetComPortDevice(int n, const std::string& device) {
  SetEnvironmentValue(ComPortVariable(n), device);
}

std::string ResolvePortName(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (name.size() < 4) return {};
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return {};
  }
  int n = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > kMaxComPort) return {};
    n = n * 10 + (name[i] - '0');
  }
  if (n < kMinComPort || n > kMaxComPort) return {};
  return ComPortDevice(n);
}

std::filesystem::path ProgramDirectory() {
  if (const char* dir = std::getenv("ORVX_PROGRAM_DIR"); dir != nullptr && *dir != '\0') return dir;
  return detail::ExecutablePath().parent_path();
}

}  // namespace orvx
