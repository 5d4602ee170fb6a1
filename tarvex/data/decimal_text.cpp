/*
 * Reads and writes typed amounts with a given decimal separator. Parsing first rewrites the text
 * into plain ASCII digits with '.', so std::from_chars reads it the same way on every locale.
 * Formatting rounds through RoundToDecimals and writes fixed decimals. AmountUnits chains the two
 * steps into whole units for records.
 */
#include "tarvex/data/decimal_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/codepage.h"
#include "platform/host_locale.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/rounding.h"

namespace orvx {
namespace {

// Beyond this a double no longer holds every unit of an amount exactly.
constexpr double kLargestAmount = 1e15;

}  // namespace

char16_t HostDecimalSeparator() {
  return AnsiCharToWide(static_cast<unsigned char>(HostLocale().DecimalSeparator));
}

bool TryParseDecimal(std::u16string_view text, char16_t separator, double& value) {
  // Only spaces are trimmed; a tab or other blank fails in the loop below.
  size_t b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  std::string plain;
  // A '+' is dropped rather than copied, because from_chars does not take a leading plus.
  if (b < e && (text[b] == u'-' || text[b] == u'+')) {
    if (text[b] == u'-') plain += '-';
    ++b;
  }
  bool digits = false, point = false;
  for (size_t i = b; i < e; ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      plain += static_cast<char>(c);
      digits = true;
    } else if (c == separator && !point) {
      // The user's separator becomes '.', so "12,5" with a comma separator reaches from_chars as
      // "12.5". A second separator is not copied but rejected by the else branch.
      plain += '.';
      point = true;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  double v = 0;
  const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  // An out-of-range text such as 400 digits makes from_chars report an error, so it is refused
  // here.
  if (res.ec != std::errc() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::u16string FormatDecimal(double value, int decimals, char16_t separator) {
  double rounded = RoundToDecimals(decimals, 0, value);
  // Comparing to zero also catches -0.0, so a value rounding to -0.001 is written "0,00", not
  // "-0,00".
  if (rounded == 0 || !std::isfinite(rounded)) rounded = 0;
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
  std::u16string out(buf, res.ptr);
  for (auto& c : out) {
    if (c == u'.') c = separator;
  }
  return out;
}

std::u16string FormatUnits(int64_t units, int decimals, char16_t separator) {
  // Negative decimals are treated as 0, which writes no separator.
  const size_t places = decimals > 0 ? static_cast<size_t>(decimals) : 0;
  // Padding to places + 1 digits keeps at least one digit before the separator: 5 with 2 decimals
  // becomes "005", written "0,05".
  const std::u16string padded = ZeroPadded(units, places + 1);
  const bool negative = units < 0;
  const std::u16string_view digits = std::u16string_view(padded).substr(negative ? 1 : 0);
  std::u16string out(negative ? u"-" : u"");
  out.append(digits.substr(0, digits.size() - places));
  if (places > 0) {
    out.push_back(separator);
    out.append(digits.substr(digits.size() - places));
  }
  return out;
}

std::optional<int64_t> AmountUnits(std::u16string_view text, char16_t separator, int decimals) {
  double v = 0;
  // Unparsable text yields 0 units, not nullopt; only oversized amounts yield nothing.
  if (!TryParseDecimal(text, separator, v)) return 0;
  if (std::fabs(v) >= kLargestAmount) return std::nullopt;
  // Rounding to 4 places first removes binary noise, such as 0.125 stored slightly low, before the
  // half-away rounding to units.
  return RoundToUnits(decimals, RoundToDecimals(4, 0, v));
}

}  // namespace orvx
