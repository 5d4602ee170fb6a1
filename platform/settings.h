// Built-in passwords and codes. Each has the documented default and can be
// overridden by an environment variable ORVX_<NAME>, so a site never has to
// rebuild the tools to change one. An override is read and checked against
// the shape its command needs on every use: a malformed one is an error
// naming the variable, never a silently altered login.
#pragma once

#include <stdexcept>
#include <string>

namespace orvx::settings {

// A malformed override. The command functions let it through to the program,
// which shows it (an error box, or exit status 2 in the command-line tool).
class ESettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A setting as read: its value, or why its override cannot be used.
template <typename T>
struct TSetting {
  T Value{};
  std::string Error;  // names the variable and the shape; never repeats the value

  bool Ok() const { return Error.empty(); }
  // The value; ESettingError with the message when the override is malformed.
  const T& Required() const {
    if (!Ok()) throw ESettingError(Error);
    return Value;
  }
};

using TTextSetting = TSetting<std::string>;

// An unset or empty variable means the default.
// Service-mode password sent by the service login: 8 digits.
TTextSetting ServicePassword();
// Starting value of the programming-mode (P-mode) password: 1 to 4 visible
// ASCII characters.
TTextSetting PModePassword();
// Clerk password sent when the user leaves it empty: 3 digits.
TTextSetting ClerkPassword();
// Codes that open and close the electronic-journal module: 4 digits each.
TTextSetting JournalOpenCode();
TTextSetting JournalCloseCode();

// Access code of the register's block protocol, sent (as 8 BCD digits) with
// every connection and end-of-connection request of the block transport:
// 1 to 8 digits.
TTextSetting BlockAccessCode();

// Salt appended to every 4096-byte block of a block-signed journal dump
// before its signature is computed; the register signs with the same text:
// 20 visible ASCII characters.
TTextSetting JournalBlockSalt();

// Factor of the daily firmware-update access code (day x factor + month,
// exclusive-or the day number): a whole number from 1 to kMaxDayCodeFactor,
// which keeps the code to five digits.
inline constexpr int kMaxDayCodeFactor = 2113;
TSetting<int> DayCodeFactor();

}  // namespace orvx::settings
