// The process code page of a Windows host, as the table of its upper half.
#include <windows.h>

#include <set>

#include "platform/codepage.h"

namespace orvx {

void detail::ReadHostCodePage(THighHalf& high) {
  const UINT page = GetACP();
  CPINFO info{};
  // Windows-1250 is the built-in table; a multi-byte page (UTF-8, East Asian)
  // cannot hold the register's one-byte texts, so it keeps that table too.
  if (page == 1250 || !GetCPInfo(page, &info) || info.MaxCharSize != 1) return;
  THighHalf table{};
  std::set<char16_t> seen;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t wide = 0;
    // A byte the page leaves undefined stays the C1 control of its value, so
    // every byte survives a round trip.
    if (MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1) != 1)
      wide = static_cast<wchar_t>(b);
    if (!seen.insert(static_cast<char16_t>(wide)).second) return;  // not one-to-one: keep the built-in table
    table[b - 0x80] = static_cast<char16_t>(wide);
  }
  high = table;
}

}  // namespace orvx
