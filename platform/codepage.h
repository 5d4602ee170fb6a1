// The register, its files and the wire speak 8-bit text in the host's ANSI
// code page: the process code page on Windows, Windows-1250 (Central
// European) elsewhere and wherever the process code page is not a single-byte
// one. The program holds UTF-16 or UTF-8. One table, both directions.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvx {

// Substitute for characters that the code page cannot represent.
inline constexpr char kAnsiSubstitute = '?';

char16_t AnsiCharToWide(unsigned char c);
// Returns kAnsiSubstitute for characters outside the code page.
unsigned char WideCharToAnsi(char16_t c);

std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view wide);

// UTF-8 is what terminals, tests and the command line use.
std::string AnsiToUtf8(std::string_view ansi);
// Invalid UTF-8 sequences and unrepresentable characters become kAnsiSubstitute.
std::string Utf8ToAnsi(std::string_view utf8);

// True when every byte belongs to a complete, shortest-form UTF-8 sequence
// (no surrogates, nothing above U+10FFFF). Plain ASCII is well formed.
bool IsWellFormedUtf8(std::string_view text);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view wide);

// Characters of the bytes 0x80..0xFF.
using THighHalf = std::array<char16_t, 128>;

namespace detail {
// Replaces the Windows-1250 `high` half by the host's own code page where the
// host has another single-byte one; leaves it otherwise.
void ReadHostCodePage(THighHalf& high);
}  // namespace detail

}  // namespace orvx
