/*
 * Pads, checks for blankness and trims UTF-16 text, treating every code unit up to U+0020 as
 * blank.
 */
#include "tarvex/data/text_helpers.h"

#include <algorithm>

namespace orvx {

std::u16string PadRight(std::u16string_view text, int n) {
  std::u16string result(text);
  // When `n` is zero or negative, or the text already has `n` characters, an unchanged copy comes
  // back.
  if (n > 0 && result.size() < static_cast<size_t>(n)) result.append(static_cast<size_t>(n) - result.size(), u' ');
  return result;
}

namespace {
bool IsBlank(char16_t c) { return c <= u' '; }
}  // namespace

bool IsBlankText(std::u16string_view text) { return std::all_of(text.begin(), text.end(), IsBlank); }

std::u16string TrimText(std::u16string_view text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
  // For an all-blank text, `first` ends up after `last`, so the check gives an empty text instead
  // of an invalid range.
  return first < last ? std::u16string(first, last) : std::u16string();
}

}  // namespace orvx
