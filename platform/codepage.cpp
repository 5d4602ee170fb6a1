/*
 * Converts between the 8-bit code page and UTF-16 or UTF-8 through one 128-entry table for the
 * bytes 0x80..0xFF. That table starts as Windows-1250 and is handed to ReadHostCodePage the first
 * time it is needed. Bytes below 0x80 pass through unchanged in both directions. NextUtf8 decodes
 * UTF-8 one sequence at a time and turns malformed input into U+FFFD, AppendUtf8 encodes it, and
 * surrogate pairs are split and joined by hand.
 */
#include "platform/codepage.h"

namespace orvx {
namespace {

// Windows-1250, bytes 0x80..0xFF. Bytes the code page leaves undefined map to
// the C1 control of the same value, so every byte survives a round trip.
constexpr THighHalf kWindows1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp) {
  // The sequence length follows the code point's range: U+00E9 takes two bytes, 0xC3 0xA9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

// The host's table, read once.
const THighHalf& High() {
  // A function-local static is initialised only once, even when several threads call at the same
  // time, so the host's page is read a single time.
  static const THighHalf table = [] {
    THighHalf t = kWindows1250;
    detail::ReadHostCodePage(t);
    return t;
  }();
  return table;
}

// Decodes one UTF-8 sequence at `pos`, advancing it; malformed input yields
// kReplacement, consumes one byte and clears `well_formed`.
char32_t NextUtf8(std::string_view s, size_t& pos, bool& well_formed) {
  // Callers keep pos < s.size(); an ASCII byte returns at once and leaves well_formed untouched.
  const auto b0 = static_cast<unsigned char>(s[pos++]);
  if (b0 < 0x80) return b0;
  well_formed = false;
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return kReplacement;
  }
  // A cut-off sequence fails with pos one byte past its lead, so the next call starts on the
  // following byte.
  if (pos + extra > s.size()) return kReplacement;
  for (int i = 0; i < extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += extra;
  // Overlong forms are rejected by the smallest value each length may hold: C0 80 decodes to 0,
  // which is below 0x80, so it becomes U+FFFD.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  well_formed = true;
  return cp;
}

char32_t NextUtf8(std::string_view s, size_t& pos) {
  bool well_formed = true;
  return NextUtf8(s, pos, well_formed);
}

}  // namespace

char16_t AnsiCharToWide(unsigned char c) { return c < 0x80 ? c : High()[c - 0x80]; }

unsigned char WideCharToAnsi(char16_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  const THighHalf& high = High();
  // Searches all 128 entries in order, and the first match gives the byte.
  for (size_t i = 0; i < high.size(); ++i) {
    if (high[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return static_cast<unsigned char>(kAnsiSubstitute);
}

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  // One UTF-16 unit per byte, so the reserve is exact.
  for (char c : ansi) out += AnsiCharToWide(static_cast<unsigned char>(c));
  return out;
}

std::string Utf16ToAnsi(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (char16_t c : wide) out += static_cast<char>(WideCharToAnsi(c));
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() * 2);
  for (char c : ansi) AppendUtf8(out, AnsiCharToWide(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = NextUtf8(utf8, pos);
    // Characters above U+FFFF cannot appear in a 16-bit table and become the substitute directly.
    out += static_cast<char>(cp > 0xFFFF ? static_cast<unsigned char>(kAnsiSubstitute)
                                         : WideCharToAnsi(static_cast<char16_t>(cp)));
  }
  return out;
}

bool IsWellFormedUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    bool well_formed = true;
    // Only the flag matters here; the decoded value is dropped.
    NextUtf8(text, pos, well_formed);
    if (!well_formed) return false;
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = NextUtf8(utf8, pos);
    if (cp > 0xFFFF) {
      // Splits into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D and
      // 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size() * 2);
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = wide[i];
    const bool high = cp >= 0xD800 && cp <= 0xDBFF;
    if (high && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      // Joins a high surrogate with the low one after it and uses up both.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A lone surrogate of either kind becomes U+FFFD.
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace orvx
