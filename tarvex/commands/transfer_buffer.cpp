/*
 * Holds the one shared transfer buffer of kTransferBufferSize bytes and the conversions between
 * UTF-16 text and 8-bit text. Fixed byte counts are converted character by character.
 */
#include "tarvex/commands/transfer_buffer.h"

#include <algorithm>
#include <cstring>

namespace orvx {

uint8_t TransferBuffer[kTransferBufferSize];

std::string UnicodeToAnsi(std::u16string_view text) { return Utf16ToAnsi(text); }
std::u16string AnsiToUnicode(std::string_view text) { return AnsiToUtf16(text); }

std::u16string PadText(std::u16string_view text, size_t width, char16_t fill) {
  // The text is cut first, then filled: at width 4, "ABCDEF" gives "ABCD", and "AB" gives "AB"
  // followed by two fill characters.
  std::u16string out(text.substr(0, width));
  out.resize(width, fill);
  return out;
}

void ClearTransferBuffer() { std::memset(TransferBuffer, 0, sizeof TransferBuffer); }

void TextToTransferBuffer(std::u16string_view text) {
  ClearTransferBuffer();
  // Longer text is cut; a text exactly kTransferBufferSize long leaves no NUL after it.
  const size_t n = std::min(text.size(), kTransferBufferSize);
  for (size_t i = 0; i < n; ++i) TransferBuffer[i] = WideCharToAnsi(text[i]);
}

std::u16string TransferBufferToText(size_t count) {
  // With no count, the text stops at the first NUL, or at the buffer's end when there is none.
  if (count == 0) {
    const auto* end = std::find(TransferBuffer, TransferBuffer + kTransferBufferSize, 0);
    return AnsiToUtf16(std::string_view(reinterpret_cast<const char*>(TransferBuffer),
                                        static_cast<size_t>(end - TransferBuffer)));
  }
  count = std::min(count, kTransferBufferSize);
  std::u16string out(count, u'\0');
  // Converting byte by byte keeps NULs and every position, so fixed-width fields keep their
  // offsets.
  for (size_t i = 0; i < count; ++i) out[i] = AnsiCharToWide(TransferBuffer[i]);
  return out;
}

}  // namespace orvx
