// The host's conventions on Windows: the user's locale settings, whose date
// and time pictures are already in the pattern language of FormatCivil.
#include <windows.h>

#include "platform/codepage.h"
#include "platform/host_locale.h"

namespace orvx {
namespace {

// One setting of the user's locale as UTF-8; empty when unset.
std::string LocaleText(LCTYPE what) {
  wchar_t buf[128];
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buf, 128);
  return n > 1 ? Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(buf), n - 1)) : std::string();
}

}  // namespace

THostLocale detail::ReadHostLocale() {
  THostLocale result;
  const char decimal = detail::SeparatorFromUtf8(LocaleText(LOCALE_SDECIMAL).c_str());
  if (decimal != 0) result.DecimalSeparator = decimal;
  result.ThousandSeparator = detail::SeparatorFromUtf8(LocaleText(LOCALE_STHOUSAND).c_str());
  // Patterns are code-page text like every other listing text.
  if (auto date = LocaleText(LOCALE_SSHORTDATE); !date.empty()) result.ShortDateFormat = Utf8ToAnsi(date);
  if (auto clock = LocaleText(LOCALE_STIMEFORMAT); !clock.empty()) result.LongTimeFormat = Utf8ToAnsi(clock);
  return result;
}

}  // namespace orvx
