// The desktop program's state that every window reads: which port the
// register is on, which model it is, whether it is fiscalised. Created before
// the first window, touched only on the user-interface thread, never saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarvex/data/date_time.h"

namespace orvx {

// DeviceModel values.
inline constexpr uint8_t kModelDefault = 0;
inline constexpr uint8_t kModelOrv = 1;

struct TProgramState {
  int32_t ComPortNumber = 0;  // 0: no port chosen
  uint8_t DeviceModel = kModelDefault;
  bool IsFiscalised = false;
  bool ExtendedFirmware = false;
  TDateTime RegisterDateTime;
  std::string FirmwareNumber = "27";  // of the distribution file names
};

extern TProgramState Program;

// Service-mode password the windows send (8-bit text).
extern std::string DefaultServicePassword;
// Programming-mode password; the P-mode action replaces it for the session.
extern std::u16string DefaultPModePassword;
// Both are empty until LoadDefaultPasswords; an empty password makes the
// logins send the configured one.

// Reads the program's arguments at start-up (the FW switch) and resets the
// model.
void ReadCommandLine(const std::vector<std::string>& args);

// Sets DefaultServicePassword and DefaultPModePassword from the settings, as
// the program does at start-up. Throws settings::ESettingError naming the
// variable of a malformed override, leaving both unchanged.
void LoadDefaultPasswords();

}  // namespace orvx
