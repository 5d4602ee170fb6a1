// The host's conventions on POSIX: LC_NUMERIC and LC_TIME of the
// environment, read without touching the process's own locale.
#include <langinfo.h>
#include <locale.h>

#include "platform/host_locale.h"

namespace orvx {

THostLocale detail::ReadHostLocale() {
  THostLocale result;
  if (locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0))) {
    const char decimal = detail::SeparatorFromUtf8(nl_langinfo_l(RADIXCHAR, numeric));
    if (decimal != 0) result.DecimalSeparator = decimal;
    result.ThousandSeparator = detail::SeparatorFromUtf8(nl_langinfo_l(THOUSEP, numeric));
    freelocale(numeric);
  }
  if (locale_t time = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0))) {
    const std::string date = PatternFromStrftime(nl_langinfo_l(D_FMT, time));
    const std::string clock = PatternFromStrftime(nl_langinfo_l(T_FMT, time));
    if (!date.empty()) result.ShortDateFormat = date;
    if (!clock.empty()) result.LongTimeFormat = clock;
    freelocale(time);
  }
  return result;
}

}  // namespace orvx
