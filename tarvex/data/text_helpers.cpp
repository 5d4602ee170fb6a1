#include "tarvex/data/text_helpers.h"

#include <algorithm>

namespace orvx {

std::u16string PadRight(std::u16string_view text, int n) {
  std::u16string result(text);
  if (n > 0 && result.size() < static_cast<size_t>(n)) result.append(static_cast<size_t>(n) - result.size(), u' ');
  return result;
}

bool IsBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= u' '; });
}

}  // namespace orvx
