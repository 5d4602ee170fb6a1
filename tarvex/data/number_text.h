// Fixed-width digit fields are how the register and the text records carry
// numbers. Reading them must never throw on junk from the line, so these
// parsers report failure instead, and the writers keep fields at their width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvx {

// Decimal integer with an optional sign, surrounding spaces allowed. False
// for anything else, including values that do not fit.
bool TryParseInt32(std::u16string_view text, int32_t& value);
bool TryParseInt64(std::u16string_view text, int64_t& value);
// The same for a field that must be a number: throws std::invalid_argument
// "'<text>' is not a valid integer value" when it is not.
int32_t ConvertInt32(std::u16string_view text);

// True when `text` is not empty and every character is '0'..'9'.
bool IsDigits(std::u16string_view text);

// `value` in decimal, zero-padded on the left to at least `width` digits; a
// negative value keeps its sign in front of the padded digits.
std::u16string ZeroPadded(int64_t value, size_t width);

// An amount in hundredths with two decimals after `separator` ("-12,05").
std::u16string HundredthsText(int64_t hundredths, char16_t separator);

}  // namespace orvx
