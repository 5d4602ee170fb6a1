// Host paths on POSIX: COMn is a device named by the environment or a
// serial device of the system; an installed program may not write beside
// itself, so its files go to the user's data directory.
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/host_paths.h"

namespace orvx {
namespace {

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

}  // namespace

std::string ComPortDevice(int n) {
  if (const char* dev = std::getenv(ComPortVariable(n).c_str()); dev != nullptr && *dev != '\0') return dev;
  return "/dev/ttyS" + std::to_string(n - 1);
}

std::filesystem::path SystemDriveRoot() {
  return {};
}

std::filesystem::path detail::ExecutablePath() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc the working directory stands in for the program's.
  if (ec) return std::filesystem::current_path(ec) / "";
  return exe;
}

std::filesystem::path ProgramOutputDirectory() {
  const std::filesystem::path own = ProgramDirectory();
  if (!own.empty() && ::access(own.c_str(), W_OK) == 0) return own;
  const std::filesystem::path data = UserDataDirectory();
  if (data.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  if (ec || ::access(data.c_str(), W_OK) != 0) return {};
  return data;
}

}  // namespace orvx
