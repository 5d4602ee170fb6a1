// Where things live on the host: the COMn names users see, mapped to
// devices, and the directory of the running program.
#pragma once

#include <filesystem>
#include <string>

namespace orvx {

inline constexpr int kMinComPort = 1;
inline constexpr int kMaxComPort = 256;

// Device of COMn. POSIX: ORVX_COMn when set, otherwise /dev/ttyS<n-1>.
// Windows: \\.\COMn.
std::string ComPortDevice(int n);

// The environment variable that points COMn at a device: ORVX_COMn.
std::string ComPortVariable(int n);
// Points COMn at `device` for this process and the programs it starts (a
// simulated register on a pseudo-terminal, for example).
void SetComPortDevice(int n, const std::string& device);

// Device of a port name as users write it: "COMn" (any case), or a path used
// as it is (anything beginning with '/'). Empty for a name that is neither.
std::string ResolvePortName(const std::string& name);

// Where a save dialog starts when the host has drive letters: the root of
// drive C when it exists. Empty elsewhere (the documents folder is then the
// place).
std::filesystem::path SystemDriveRoot();

// Directory of the running executable - the host program's, also when asked
// from inside a library. ORVX_PROGRAM_DIR overrides it (tests, portable setups).
std::filesystem::path ProgramDirectory();

namespace detail {
// The running executable's own file (each OS finds it its own way).
std::filesystem::path ExecutablePath();
}  // namespace detail

// Where the program writes the files it keeps beside itself (read-back
// tables, journal texts, logs): the program's directory when the user may
// write there. An installed program (under /usr, say) writes to the user's
// data directory instead - $XDG_DATA_HOME/orvx, else ~/.local/share/orvx,
// created when missing - and callers tell the user where the file went.
// Windows keeps the program's directory. Empty when neither can be used.
std::filesystem::path ProgramOutputDirectory();

}  // namespace orvx
