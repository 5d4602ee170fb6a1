/*
 * Returns the host's number and date conventions, or a process-wide override that
 * OverrideHostLocale sets. The override lives in a function-local optional guarded by a mutex.
 * Also turns separators and strftime formats into the forms THostLocale holds.
 */
#include "platform/host_locale.h"

#include <mutex>

#include "platform/codepage.h"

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

}  // namespace

THostLocale HostLocale() {
  {
    std::lock_guard lock(OverrideMutex());
    // The lock is released before the host is read, so ReadHostLocale calls are not serialised.
    if (OverrideSlot()) return *OverrideSlot();
  }
  return detail::ReadHostLocale();
}

char detail::SeparatorFromUtf8(const char* utf8) {
  if (utf8 == nullptr || *utf8 == '\0') return 0;
  const std::string ansi = Utf8ToAnsi(utf8);
  // A separator that converts to several bytes, or to the substitute character, gives 0.
  return ansi.size() == 1 && ansi[0] != kAnsiSubstitute ? ansi[0] : 0;
}

void OverrideHostLocale(std::optional<THostLocale> locale) {
  std::lock_guard lock(OverrideMutex());
  OverrideSlot() = std::move(locale);
}

std::string PatternFromStrftime(const std::string& format) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // A '%' at the very end is copied as a literal.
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
      // An unknown conversion vanishes with its '%', so "%a %d" becomes " dd".
      default: break;  // names of days and months, time zones: not used in these patterns
    }
  }
  return out;
}

}  // namespace orvx
