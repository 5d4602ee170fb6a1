// Small text helpers shared by the windows and the command-line tools. They
// work on UTF-16 text, as the windows hold it.
#pragma once

#include <string>
#include <string_view>

namespace orvx {

// `text` followed by spaces up to `n` characters; longer texts unchanged.
std::u16string PadRight(std::u16string_view text, int n);

// `a` when `condition` holds, else `b`.
inline std::u16string IfThenText(bool condition, std::u16string_view a, std::u16string_view b) {
  return std::u16string(condition ? a : b);
}

// True when no character is above the space character (empty text included).
bool IsBlankText(std::u16string_view text);

// `text` without the characters up to the space (NULs and control
// characters included) at either end.
std::u16string TrimText(std::u16string_view text);

}  // namespace orvx
