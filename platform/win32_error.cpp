/*
 * Asks FormatMessageW for the system's text for an error code, trims the trailing line break,
 * spaces and full stop, and converts the rest to UTF-8. When there is no text it returns the
 * number instead.
 */
#include "platform/win32_error.h"

#include <windows.h>

#include "platform/codepage.h"

namespace orvx {

std::string Win32ErrorText(unsigned long code) {
  wchar_t buf[512];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                           static_cast<DWORD>(std::size(buf)), nullptr);
  while (n > 0 && (buf[n - 1] == L'\r' || buf[n - 1] == L'\n' || buf[n - 1] == L' ' || buf[n - 1] == L'.'))
    --n;
  if (n == 0) return "system error " + std::to_string(code);
  return Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(buf), n));
}

}  // namespace orvx
