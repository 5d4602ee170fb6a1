// Logins, the last-update query and the error clear: the commands every
// session with the register starts or ends with. Each returns a result code:
// 0, the register's error number, -1 exception, -2 bad input, -4 port
// closed, or the link's -5..-10. A login that falls back on a malformed
// configured password throws settings::ESettingError and sends nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// DefaultServicePassword and DefaultPModePassword, which the windows pass to
// these logins, are program-wide state.
#include "tarvex/data/program_state.h"

namespace orvx {

inline constexpr int32_t kClerks = 4;  // numbered 1..kClerks
inline constexpr size_t kClerkPasswordWidth = 3;

// Command 1. The password padded with spaces to 8 characters (the service
// password from the settings when empty).
int32_t ServiceLogin(const char* password);

// Command 51. The last 4 characters of the password, left-padded with '0'
// (the P-mode password from the settings when empty).
int32_t OwnerLogin(const char* password);

// Command 70. Clerk 1..4 (-2 otherwise), then the password padded with '0'
// to 3 characters (the clerk password from the settings when empty).
int32_t ClerkLogin(int32_t clerk, const char* password);

// Command 96. The answer, which starts with the date ddmmyyyy, goes to `answer`.
int32_t ReadLastUpdate(uint8_t* answer);

// Command 29, sent after a failed command to clear the register's error state.
int32_t ClearDeviceError();

}  // namespace orvx
