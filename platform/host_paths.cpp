#include "platform/host_paths.h"

#include <cctype>
#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace orvx {

std::string ComPortDevice(int n) {
#ifdef _WIN32
  return "\\\\.\\COM" + std::to_string(n);
#else
  if (const char* dev = std::getenv(ComPortVariable(n).c_str()); dev != nullptr && *dev != '\0') return dev;
  return "/dev/ttyS" + std::to_string(n - 1);
#endif
}

std::string ComPortVariable(int n) { return "ORVX_COM" + std::to_string(n); }

void SetComPortDevice(int n, const std::string& device) {
#ifdef _WIN32
  _putenv_s(ComPortVariable(n).c_str(), device.c_str());
#else
  setenv(ComPortVariable(n).c_str(), device.c_str(), 1);
#endif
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

std::filesystem::path SystemDriveRoot() {
#ifdef _WIN32
  std::error_code ec;
  if (std::filesystem::is_directory("c:\\", ec)) return "c:\\";
#endif
  return {};
}

std::filesystem::path ProgramDirectory() {
  if (const char* dir = std::getenv("ORVX_PROGRAM_DIR"); dir != nullptr && *dir != '\0') return dir;
#ifdef _WIN32
  wchar_t buf[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  return std::filesystem::path(std::wstring(buf, n)).parent_path();
#else
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
#endif
}

namespace {

#ifndef _WIN32
// $XDG_DATA_HOME/orvx, else ~/.local/share/orvx; empty when there is no home.
std::filesystem::path UserDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / "orvx";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "orvx";
  }
  return {};
}
#endif

}  // namespace

std::filesystem::path ProgramOutputDirectory() {
  const std::filesystem::path own = ProgramDirectory();
#ifdef _WIN32
  return own;
#else
  if (!own.empty() && ::access(own.c_str(), W_OK) == 0) return own;
  const std::filesystem::path data = UserDataDirectory();
  if (data.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec || ::access(data.c_str(), W_OK) != 0) return {};
  return data;
#endif
}

}  // namespace orvx
