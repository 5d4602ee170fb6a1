// The register, its files and the wire speak 8-bit Windows-1250 (Central
// European); the program holds UTF-16 or UTF-8. One table, both directions.
#pragma once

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

}  // namespace orvx
