/*
 * Writes and reads the text lines of a line recording. FormatLineBurst and FormatLineEvent each
 * build one line without a line end. ParseLineRecording splits the text at '\n' and requires the
 * version header as the first line. It then skips blank and '#' lines and hands every other line
 * to ParseLine, which appends a TLineBurst or returns a reason. Event lines ("=") have their time
 * stamp checked but yield no burst. Parsing stops at the first bad line, and the bursts read
 * before it stay in the vector.
 */
#include "platform/line_recording.h"

#include <charconv>

namespace orvx {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// Two characters, so a withheld byte keeps the width of a hex byte; ParseByte reads it back as
// kWithheldByte.
constexpr std::string_view kWithheldText = "**";

char DirectionMark(TLineDirection d) {
  return d == TLineDirection::kToRegister ? '>' : '<';
}

// Accepts either case, though FormatLineBurst writes only upper case; -1 for anything else.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The next blank-separated word of `rest`, which loses it.
std::string_view NextWord(std::string_view& rest) {
  const size_t begin = rest.find_first_not_of(" \t");
  if (begin == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(begin);
  // find_first_of gives npos for the last word, so min clamps the end to the remaining size.
  const size_t end = std::min(rest.find_first_of(" \t"), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

bool ParseByte(std::string_view word, int& value) {
  if (word == kWithheldText) {
    value = kWithheldByte;
    return true;
  }
  // Exactly two hex digits: "7" or "1FF" is rejected, while "3c" gives 3*16+12 = 60.
  if (word.size() != 2 || HexValue(word[0]) < 0 || HexValue(word[1]) < 0) return false;
  value = HexValue(word[0]) * 16 + HexValue(word[1]);
  return true;
}

// One line that is neither blank nor a comment. "" when it is good.
std::string ParseLine(std::string_view line, size_t line_no, std::vector<TLineBurst>& bursts) {
  std::string_view rest = line;
  const std::string_view time = NextWord(rest);
  int64_t time_us = 0;
  // The whole word must be a number: "12x" fails the end check, "-5" parses but fails the sign
  // check, and an empty word fails from_chars.
  const auto [end, ec] = std::from_chars(time.data(), time.data() + time.size(), time_us);
  if (ec != std::errc() || end != time.data() + time.size() || time_us < 0) return "bad time stamp";
  const std::string_view mark = NextWord(rest);
  // An event line: its text is not checked and it produces no burst.
  if (mark == "=") return "";
  if (mark != ">" && mark != "<") return "direction is not >, < or =";
  TLineBurst burst{
      time_us, mark == ">" ? TLineDirection::kToRegister : TLineDirection::kFromRegister, {}, line_no};
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
    int value = 0;
    if (!ParseByte(word, value)) return "'" + std::string(word) + "' is not a byte";
    burst.bytes.push_back(value);
  }
  if (burst.bytes.empty()) return "burst without bytes";
  bursts.push_back(std::move(burst));
  return "";
}

}  // namespace

std::string FormatLineBurst(const TLineBurst& burst) {
  std::string out = std::to_string(burst.time_us);
  out += ' ';
  out += DirectionMark(burst.direction);
  for (int b : burst.bytes) {
    out += ' ';
    if (b == kWithheldByte) {
      out += kWithheldText;
    } else {
      // High nibble, then low: 60 becomes "3C"; the masks keep any value inside the sixteen-entry
      // table.
      out += kHexDigits[(b >> 4) & 0x0F];
      out += kHexDigits[b & 0x0F];
    }
  }
  return out;
}

std::string FormatLineEvent(int64_t time_us, std::string_view text) {
  return std::to_string(time_us) + " = " + std::string(text);
}

bool ParseLineRecording(std::string_view text, std::vector<TLineBurst>& bursts, std::string& error) {
  bursts.clear();
  size_t line_no = 0;
  bool header_seen = false;
  // pos jumps past each '\n', so a text ending in '\n' yields no empty last line.
  for (size_t pos = 0; pos < text.size();) {
    size_t next = text.find('\n', pos);
    if (next == std::string_view::npos) next = text.size();
    std::string_view line = text.substr(pos, next - pos);
    pos = next + 1;
    ++line_no;
    // A trailing CR is dropped, so CRLF files parse the same as LF files.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!header_seen) {
      // The header must be the very first line, before any blank line or comment.
      if (line != kLineRecordingHeader) {
        error = "line 1: not a line recording of version 1 (expected '" + std::string(kLineRecordingHeader) +
                "')";
        return false;
      }
      header_seen = true;
      continue;
    }
    // A whitespace-only line is skipped before front() is read, so front() never sees an empty
    // line.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
    if (const std::string why = ParseLine(line, line_no, bursts); !why.empty()) {
      error = "line " + std::to_string(line_no) + ": " + why;
      return false;
    }
  }
  // Only an empty text gets here without a header, since the loop never ran.
  if (!header_seen) {
    error = "empty file: not a line recording";
    return false;
  }
  return true;
}

}  // namespace orvx
