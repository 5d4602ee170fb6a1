// The firmware update's register procedures, apart from the library that
// carries the image: the state check on the program's own link before the
// library takes the port, the daily access code, the distribution image's
// name, and the commands that set up a register before fiscalization once
// its new firmware runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvex/data/date_time.h"

namespace orvx {

struct TUpdateState {
  bool z_report_due = false;  // the register must print its daily Z report first
  // A register before fiscalization gets the set-up commands after its new
  // firmware. One whose state is unknown (the port did not open, the status
  // read failed) counts as fiscalised and gets none.
  bool fiscalised = true;
};

// Opens the program's link on `port`, reads the hardware status and closes
// the link on every path, so the library can take the port next. A port that
// cannot be opened skips the check. `on_failure` gets the code of a failed
// status read while the link is still open.
TUpdateState CheckUpdateState(int32_t port, const std::function<void(int32_t code)>& on_failure);

// Whether `entry` is the access code of `date`'s day: the whole text, letter
// case aside - no blank or leading zero more. Throws as MakeDayCode.
bool IsDayCode(std::u16string_view entry, TDateTime date);

// The image a distribution sends to every register, in the program's
// directory: by model, with the program's firmware number.
std::string DistributionFileName(uint8_t model, std::string_view firmware_number);

// A catalogue command of the library: its Id and its data (8-bit text).
struct TLibraryCommand {
  int32_t id = 0;
  std::string data;
  friend bool operator==(const TLibraryCommand&, const TLibraryCommand&) = default;
};

// The printer density the set-up commands give: "3" for an ORV register in a
// distribution, else "1".
std::string_view SetupDensity(bool distribution, uint8_t model);

// The set-up commands, in the order they go: clerk 1 with the clerk password
// setting, the owner login with the session's P-mode password, the system
// flags, the discount limits, the tax rates, the departments' tax indexes
// and the printer density. Throws settings::ESettingError for a malformed
// password override - before anything is sent when built up front.
std::vector<TLibraryCommand> FirmwareSetupCommands(std::string_view density);

}  // namespace orvx
