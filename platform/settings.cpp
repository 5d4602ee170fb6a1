/*
 * Reads each built-in password or code from its ORVX_ environment variable on every call. Each
 * getter hands Text the name, the default, a description of the required shape and a predicate
 * built from Digits, DigitsWithin or VisibleAscii. Text returns either the usable value or an
 * error naming the variable. DayCodeFactor then turns its checked text into an int.
 */
#include "platform/settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace orvx::settings {
namespace {

// The length must be exactly n and every character an ASCII digit: "0123" passes for n 4, "123"
// does not.
bool Digits(std::string_view v, size_t n) {
  return v.size() == n && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Allows any length from min to max: "12" passes for 1 to 8, "" and "123456789" fail.
bool DigitsWithin(std::string_view v, size_t min, size_t max) {
  return v.size() >= min && v.size() <= max && Digits(v, v.size());
}

// Space and DEL are excluded, leaving 0x21..0x7E.
bool VisibleAscii(std::string_view v, size_t min, size_t max) {
  return v.size() >= min && v.size() <= max &&
         std::all_of(v.begin(), v.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// from_chars must use the whole string, so "12x", "+5" and " 5" fail. A value that is out of range
// for int fails through ec, and 2114 fails the upper bound.
bool DayCodeFactorFits(std::string_view v) {
  int factor = 0;
  const auto res = std::from_chars(v.data(), v.data() + v.size(), factor);
  return res.ec == std::errc() && res.ptr == v.data() + v.size() && factor >= 1 &&
         factor <= kMaxDayCodeFactor;
}

// ORVX_<name>, checked by `fits` (described by `shape` in the error), or
// `fallback` when the variable is unset or empty.
TTextSetting Text(const char* name, const char* fallback, const std::string& shape,
                  bool (*fits)(std::string_view value)) {
  // For example, "CLERK_PASSWORD" becomes ORVX_CLERK_PASSWORD.
  const std::string variable = std::string("ORVX_") + name;
  const char* value = std::getenv(variable.c_str());
  // The fallback is returned without being passed to fits.
  if (value == nullptr || *value == '\0') return {fallback, {}};
  // The value itself is not repeated: it is a secret.
  if (!fits(value)) return {{}, variable + " must be " + shape};
  return {value, {}};
}

}  // namespace

TTextSetting ServicePassword() {
  return Text("SERVICE_PASSWORD", "47150926", "8 digits", [](std::string_view v) { return Digits(v, 8); });
}

TTextSetting PModePassword() {
  return Text("PMODE_PASSWORD", "6827", "1 to 4 visible ASCII characters",
              [](std::string_view v) { return VisibleAscii(v, 1, 4); });
}

TTextSetting ClerkPassword() {
  return Text("CLERK_PASSWORD", "739", "3 digits", [](std::string_view v) { return Digits(v, 3); });
}

TTextSetting JournalOpenCode() {
  return Text("JOURNAL_OPEN_CODE", "5803", "4 digits", [](std::string_view v) { return Digits(v, 4); });
}

TTextSetting JournalCloseCode() {
  return Text("JOURNAL_CLOSE_CODE", "7419", "4 digits", [](std::string_view v) { return Digits(v, 4); });
}

TTextSetting BlockAccessCode() {
  return Text("BLOCK_ACCESS_CODE", "7391", "1 to 8 digits", [](std::string_view v) { return DigitsWithin(v, 1, 8); });
}

TTextSetting JournalBlockSalt() {
  return Text("JOURNAL_BLOCK_SALT", "5081946qrtvw32ghkpxz", "20 visible ASCII characters",
              [](std::string_view v) { return VisibleAscii(v, 20, 20); });
}

TSetting<int> DayCodeFactor() {
  const TTextSetting text =
      Text("DAY_CODE_FACTOR", "1973", "a whole number from 1 to " + std::to_string(kMaxDayCodeFactor),
           DayCodeFactorFits);
  if (!text.Ok()) return {0, text.Error};
  // The text is either the default or an override that DayCodeFactorFits accepted, so stoi gets a
  // whole number in range.
  return {std::stoi(text.Value), {}};
}

}  // namespace orvx::settings
