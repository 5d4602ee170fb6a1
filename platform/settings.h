// Built-in passwords and codes. Each has the documented default and can be
// overridden by an environment variable ORVX_<NAME>, so a site never has to
// rebuild the tools to change one. Values are read on every call.
#pragma once

#include <string>

namespace orvx::settings {

// Value of ORVX_<name>, or `fallback` when unset or empty.
std::string Get(const char* name, const char* fallback);

// Service-mode password sent by the service login.
inline std::string ServicePassword() { return Get("SERVICE_PASSWORD", "47150926"); }
// Starting value of the programming-mode (P-mode) password.
inline std::string PModePassword() { return Get("PMODE_PASSWORD", "6827"); }
// Clerk password sent when the user leaves it empty.
inline std::string ClerkPassword() { return Get("CLERK_PASSWORD", "739"); }
// Codes that open and close the electronic-journal module.
inline std::string JournalOpenCode() { return Get("JOURNAL_OPEN_CODE", "5803"); }
inline std::string JournalCloseCode() { return Get("JOURNAL_CLOSE_CODE", "7419"); }

// Access code of the register's block protocol, sent (as 8 BCD digits) with
// every connection and end-of-connection request of the block transport.
inline std::string BlockAccessCode() { return Get("BLOCK_ACCESS_CODE", "7391"); }

// Salt appended to every 4096-byte block of a block-signed journal dump
// before its signature is computed; the register signs with the same text.
inline std::string JournalBlockSalt() { return Get("JOURNAL_BLOCK_SALT", "5081946qrtvw32ghkpxz"); }

// Factor of the daily firmware-update access code (day x factor + month,
// exclusive-or the day number); 1 to 2113 keeps the code to five digits.
inline std::string DayCodeFactor() { return Get("DAY_CODE_FACTOR", "1973"); }

}  // namespace orvx::settings
