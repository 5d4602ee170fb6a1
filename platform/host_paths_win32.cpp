// Host paths on Windows: COMn is the system's device of that name, and the
// program keeps its files in its own directory.
#include <windows.h>

#include <cstdlib>
#include <system_error>

#include "platform/host_paths.h"

namespace orvx {

std::string ComPortDevice(int n) {
  return "\\\\.\\COM" + std::to_string(n);
}

std::filesystem::path SystemDriveRoot() {
  std::error_code ec;
  if (std::filesystem::is_directory("c:\\", ec)) return "c:\\";
  return {};
}

std::filesystem::path detail::ExecutablePath() {
  // The name is cut to the buffer without saying so: grow until it fits.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) {
      name.resize(n);
      return name;
    }
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
}

std::filesystem::path ProgramOutputDirectory() {
  return ProgramDirectory();
}

}  // namespace orvx
