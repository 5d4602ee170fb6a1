/*
 * Tests how host names and directories are chosen. COMn maps to /dev/ttyS(n-1) unless ORVX_COMn
 * names a device, and port names outside COM1 to COM256 or a /dev path resolve to an empty string.
 * ORVX_PROGRAM_DIR overrides the executable's directory. Output goes to the program directory when
 * it can be written, and otherwise to the user's data directory under XDG_DATA_HOME or HOME.
 */
#include "platform/host_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace orvx {
namespace {

TEST(HostPaths, ComPortsResolveToDevices) {
  // Cleared so the default mapping applies.
  unsetenv("ORVX_COM3");
  EXPECT_EQ(ComPortDevice(1), "/dev/ttyS0");
  // COM3 becomes ttyS2: the number minus one.
  EXPECT_EQ(ComPortDevice(3), "/dev/ttyS2");
  setenv("ORVX_COM3", "/dev/pts/9", 1);
  EXPECT_EQ(ComPortDevice(3), "/dev/pts/9");
  // The name is matched case-insensitively, and the override also applies through ResolvePortName.
  EXPECT_EQ(ResolvePortName("com3"), "/dev/pts/9");
  unsetenv("ORVX_COM3");
}

TEST(HostPaths, PortNamesAreCheckedBeforeUse) {
  struct Case {
    const char* name;
    const char* device;
  };
  // Only COM1 to COM256 and /dev paths resolve. A missing or trailing-garbage number, another
  // prefix, or a number too long to fit gives an empty string.
  const Case cases[] = {
      {"COM1", "/dev/ttyS0"}, {"COM256", "/dev/ttyS255"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"COM0", ""},           {"COM257", ""},             {"COM", ""},
      {"COM1x", ""},          {"LPT1", ""},               {"COM99999999999", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePortName(c.name), c.device) << c.name;
}

TEST(HostPaths, ProgramDirectoryIsTheExecutablesOwn) {
  // With no override, the directory is the one holding the running test binary, platform_tests.
  unsetenv("ORVX_PROGRAM_DIR");
  const auto dir = ProgramDirectory();
  EXPECT_TRUE(std::filesystem::exists(dir / "platform_tests"));
  setenv("ORVX_PROGRAM_DIR", "/tmp/orvx-elsewhere", 1);
  EXPECT_EQ(ProgramDirectory(), std::filesystem::path("/tmp/orvx-elsewhere"));
  unsetenv("ORVX_PROGRAM_DIR");
}

TEST(HostPaths, OutputGoesToTheUsersDataWhereTheProgramCannotWrite) {
  // The root is named with the process id, so parallel runs do not share it.
  const auto root = std::filesystem::temp_directory_path() / ("orvx-output-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "bin");
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("ORVX_PROGRAM_DIR", (root / "bin").c_str(), 1);
  // The program directory exists and can be written, so it is used.
  EXPECT_EQ(ProgramOutputDirectory(), root / "bin");
  // A directory nobody may write to (it does not even exist; file permissions
  // would not stop the root user the tests may run as).
  setenv("ORVX_PROGRAM_DIR", (root / "gone" / "bin").c_str(), 1);
  // Falls back to $XDG_DATA_HOME/orvx and creates that directory.
  EXPECT_EQ(ProgramOutputDirectory(), root / "data" / "orvx");
  EXPECT_TRUE(std::filesystem::is_directory(root / "data" / "orvx"));
  unsetenv("XDG_DATA_HOME");
  // With no XDG_DATA_HOME, the fallback is $HOME/.local/share/orvx.
  setenv("HOME", root.c_str(), 1);
  EXPECT_EQ(ProgramOutputDirectory(), root / ".local" / "share" / "orvx");
  unsetenv("ORVX_PROGRAM_DIR");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace orvx
