/*
 * Parses and writes the decimal digit fields of records. TryParse does the work for both integer
 * widths: it trims spaces, takes at most one sign, and checks for overflow before each digit;
 * ConvertInt32 turns its failure into an exception. ZeroPadded and HundredthsText work on the
 * value's unsigned magnitude and add the sign last.
 */
#include "tarvex/data/number_text.h"

#include <limits>
#include <stdexcept>

#include "platform/codepage.h"

namespace orvx {
namespace {

template <typename T>
bool TryParse(std::u16string_view text, T& value) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  if (b == e) return false;
  bool negative = false;
  // Only one sign is taken; "+" leaves the value positive, and a second sign fails as a non-digit.
  if (text[b] == u'-' || text[b] == u'+') negative = text[b++] == u'-';
  // A lone sign with no digits is refused.
  if (b == e) return false;
  // Accumulate towards the sign so the most negative value still fits.
  T v = 0;
  for (size_t i = b; i < e; ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') return false;
    const T d = static_cast<T>(c - u'0');
    if (negative) {
      // For int32 with v = -214748364: d = 8 gives (min + 8) / 10 = -214748364, so it is kept and
      // v becomes -2147483648; d = 9 gives -214748363, which v is below, so it is refused.
      if (v < (std::numeric_limits<T>::min() + d) / 10) return false;
      v = static_cast<T>(v * 10 - d);
    } else {
      // The same test mirrored: for int32, 214748364 then 7 fits (2147483647), and 8 is refused.
      if (v > (std::numeric_limits<T>::max() - d) / 10) return false;
      v = static_cast<T>(v * 10 + d);
    }
  }
  value = v;
  return true;
}

}  // namespace

bool TryParseInt32(std::u16string_view text, int32_t& value) { return TryParse(text, value); }
bool TryParseInt64(std::u16string_view text, int64_t& value) { return TryParse(text, value); }

int32_t ConvertInt32(std::u16string_view text) {
  int32_t v = 0;
  if (!TryParseInt32(text, v)) {
    throw std::invalid_argument("'" + Utf16ToUtf8(text) + "' is not a valid integer value");
  }
  return v;
}

bool IsDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

std::u16string ZeroPadded(int64_t value, size_t width) {
  const bool negative = value < 0;
  // Via unsigned so that the most negative value has a magnitude too.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::u16string digits;
  // The do-while always yields at least one digit, so 0 becomes "0" even with width 0.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  // Padding counts digits only; ZeroPadded(-7, 3) gives "-007", four characters.
  if (digits.size() < width) digits.insert(0, width - digits.size(), u'0');
  return negative ? u"-" + digits : digits;
}

std::u16string HundredthsText(int64_t hundredths, char16_t separator) {
  const bool negative = hundredths < 0;
  const uint64_t m = negative ? 0 - static_cast<uint64_t>(hundredths) : static_cast<uint64_t>(hundredths);
  // The whole part goes through ZeroPadded unsigned, and the sign is added once at the end: -1205
  // with ',' gives "12", ",", "0", "5", then "-12,05".
  std::u16string out = ZeroPadded(static_cast<int64_t>(m / 100), 1);
  out += separator;
  out += static_cast<char16_t>(u'0' + m % 100 / 10);
  out += static_cast<char16_t>(u'0' + m % 10);
  return negative ? u"-" + out : out;
}

}  // namespace orvx
