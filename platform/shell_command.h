// Runs a command line through the host's shell and collects what it prints,
// as a script would: the tests of the command-line tools drive them so. This
// header names no OS type.
#pragma once

#include <string>

namespace orvx {

struct TShellRun {
  int status = -1;  // the exit status; -1 when the command did not exit normally
  std::string out;  // standard output, byte for byte
};

// `command` is UTF-8. The shell is sh on POSIX and cmd on Windows.
TShellRun RunShellCommand(const std::string& command);

// The shell's name for the null device, to send a stream nowhere.
extern const char* const kShellNullDevice;

}  // namespace orvx
