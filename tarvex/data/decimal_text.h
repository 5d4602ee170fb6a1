// Amounts as people type them: digits with the user's decimal separator (a
// comma in Slovakia). Cells, files and listings read and write them here, so
// the windows (which ask Qt for the separator) and the command-line tool
// (which asks the host) agree on every value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvx {

// The host's decimal separator as the core sees it (platform/host_locale).
char16_t HostDecimalSeparator();

// An optional sign, digits, and at most one `separator` with digits on at
// least one side; spaces around are allowed. False for anything else.
bool TryParseDecimal(std::u16string_view text, char16_t separator, double& value);

// `value` rounded half away from zero to `decimals` places and written with
// exactly that many decimals; "-" only in front of a value that is not zero.
std::u16string FormatDecimal(double value, int decimals, char16_t separator);

// `units` counted in 10^-decimals, written exactly: 1250 with 2 decimals is
// "12,50", -5000 with 3 is "-5,000".
std::u16string FormatUnits(int64_t units, int decimals, char16_t separator);

// The amount in `text` as whole 10^-decimals units (decimals 1..3): read as
// a fixed-point number of 4 decimals, then rounded half away from zero. 0
// when the text is not a number; nothing when the amount is beyond what any
// record of the register can carry (more than 15 digits).
std::optional<int64_t> AmountUnits(std::u16string_view text, char16_t separator, int decimals);

}  // namespace orvx
