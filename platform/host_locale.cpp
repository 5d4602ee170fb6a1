#include "platform/host_locale.h"

#include <mutex>

#include "platform/codepage.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace orvx {
namespace {

std::mutex& OverrideMutex() {
  static std::mutex m;
  return m;
}
std::optional<THostLocale>& OverrideSlot() {
  static std::optional<THostLocale> slot;
  return slot;
}

// A separator given as UTF-8 becomes one code-page character, or 0.
char SeparatorFromUtf8(const char* utf8) {
  if (utf8 == nullptr || *utf8 == '\0') return 0;
  const std::string ansi = Utf8ToAnsi(utf8);
  return ansi.size() == 1 && ansi[0] != kAnsiSubstitute ? ansi[0] : 0;
}

#ifndef _WIN32
THostLocale ReadPosixLocale() {
  THostLocale result;
  if (locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0))) {
    const char decimal = SeparatorFromUtf8(nl_langinfo_l(RADIXCHAR, numeric));
    if (decimal != 0) result.DecimalSeparator = decimal;
    result.ThousandSeparator = SeparatorFromUtf8(nl_langinfo_l(THOUSEP, numeric));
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
#else
std::string LocaleText(LCTYPE what) {
  wchar_t buf[128];
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, what, buf, 128);
  return n > 1 ? Utf16ToAnsi(std::u16string(reinterpret_cast<const char16_t*>(buf), n - 1)) : std::string();
}
THostLocale ReadWindowsLocale() {
  THostLocale result;
  if (const auto s = LocaleText(LOCALE_SDECIMAL); s.size() == 1) result.DecimalSeparator = s[0];
  const auto t = LocaleText(LOCALE_STHOUSAND);
  result.ThousandSeparator = t.size() == 1 ? t[0] : 0;
  if (auto s = LocaleText(LOCALE_SSHORTDATE); !s.empty()) result.ShortDateFormat = s;
  if (auto s = LocaleText(LOCALE_STIMEFORMAT); !s.empty()) result.LongTimeFormat = s;
  return result;
}
#endif

}  // namespace

THostLocale HostLocale() {
  {
    std::lock_guard lock(OverrideMutex());
    if (OverrideSlot()) return *OverrideSlot();
  }
#ifdef _WIN32
  return ReadWindowsLocale();
#else
  return ReadPosixLocale();
#endif
}

void OverrideHostLocale(std::optional<THostLocale> locale) {
  std::lock_guard lock(OverrideMutex());
  OverrideSlot() = std::move(locale);
}

std::string PatternFromStrftime(const std::string& format) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      const char c = format[i];
      // Letters would read as pattern letters; quote them.
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'') {
        out += '\'';
        out += c == '\'' ? std::string("''") : std::string(1, c);
        out += '\'';
      } else {
        out += c;
      }
      continue;
    }
    switch (format[++i]) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "MM"; break;
      case 'y': out += "yy"; break;
      case 'Y': out += "yyyy"; break;
      case 'D': out += "MM/dd/yy"; break;
      case 'F': out += "yyyy-MM-dd"; break;
      case 'H': out += "HH"; break;
      case 'k': out += "H"; break;
      case 'I': out += "hh"; break;
      case 'l': out += "h"; break;
      case 'M': out += "mm"; break;
      case 'S': out += "ss"; break;
      case 'p': out += "tt"; break;
      case 'T': out += "HH:mm:ss"; break;
      case 'R': out += "HH:mm"; break;
      case 'r': out += "hh:mm:ss tt"; break;
      case '%': out += '%'; break;
      default: break;  // names of days and months, time zones: not used in these patterns
    }
  }
  return out;
}

}  // namespace orvx
