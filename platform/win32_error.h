// The system's message for a Windows error code, for the LastError texts of
// the Windows implementations. Only the *_win32.cpp files use it.
#pragma once

#include <string>

namespace orvx {

// UTF-8, without the line end the system appends; the number when the
// system has no text for it.
std::string Win32ErrorText(unsigned long code);

}  // namespace orvx
