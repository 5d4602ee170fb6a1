// Windows hold UTF-16 text; the register and the text files speak 8-bit
// Windows-1250 in fixed-width fields. The shared transfer buffer and these
// conversions sit between the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// WideCharToAnsi and AnsiCharToWide, one character each way.
#include "platform/codepage.h"

namespace orvx {

inline constexpr size_t kTransferBufferSize = 1024;

// Request texts go in, answers come out here. Cleared before each use, so
// answer data (at most 1016 bytes) is always followed by a NUL.
extern uint8_t TransferBuffer[kTransferBufferSize];

std::string UnicodeToAnsi(std::u16string_view text);
std::u16string AnsiToUnicode(std::string_view text);

// `text` followed by `fill`, cut to exactly `width` characters.
std::u16string PadText(std::u16string_view text, size_t width, char16_t fill);

void ClearTransferBuffer();
// Clears the buffer, then stores `text` as 8-bit characters from offset 0
// (at most kTransferBufferSize characters).
void TextToTransferBuffer(std::u16string_view text);
// count 0: the text up to the first NUL; otherwise exactly `count` bytes,
// NULs included (at most kTransferBufferSize).
std::u16string TransferBufferToText(size_t count = 0);

}  // namespace orvx
