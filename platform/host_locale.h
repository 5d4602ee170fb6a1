// Number and date conventions of the host: the decimal and thousands
// separators, the short date and the long time pattern. Listings made for
// people follow them; tests pin them with OverrideHostLocale.
#pragma once

#include <optional>
#include <string>

namespace orvx {

// Patterns are those of FormatCivil (platform/civil_date.h).
struct THostLocale {
  char DecimalSeparator = '.';
  char ThousandSeparator = 0;  // 0: no grouping
  std::string ShortDateFormat = "MM/dd/yy";
  std::string LongTimeFormat = "HH:mm:ss";
};

// The override when one is set; otherwise POSIX: LC_NUMERIC and LC_TIME of the
// environment (the "C" conventions when that locale is not installed),
// Windows: the user's locale. Separators are 8-bit code-page characters.
THostLocale HostLocale();

// Replaces what HostLocale returns for the whole process (nullopt: back to the host's).
void OverrideHostLocale(std::optional<THostLocale> locale);

namespace detail {
// The host's own conventions, each OS its way.
THostLocale ReadHostLocale();
// A separator given as UTF-8 as one code-page character; 0 when it is none.
char SeparatorFromUtf8(const char* utf8);
}  // namespace detail

// Converts a POSIX strftime date or time format (%d %e %m %y %Y %D %F %H %k
// %I %l %M %S %p %T %R %r) into a pattern.
std::string PatternFromStrftime(const std::string& format);

}  // namespace orvx
