/*
 * Implements the tool's printed output contract, the parsing of arguments and numbers, and small
 * helpers shared by the subcommands. A subcommand builds a TOutcome, often through LinkOutcome
 * after a library call, and can add readable lines with AddField/AddFields. Report or ReportAs
 * then prints it and returns the exit status. TArgs consumes words from pos_ onward, and options
 * are cut out of the list wherever they stand, so they must be taken before ExpectEnd. TTextBuffer
 * gives library calls a fixed, zeroed buffer whose text is always NUL-terminated.
 */
#include "tarvex/cli/cli_support.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "platform/codepage.h"
#include "platform/console.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"

namespace orvx::cli {
namespace {

// UTF-8 keeps every byte of a multi-byte character above 0x7F, so bytes
// are safe to judge alone.
std::string OneLine(std::string utf8) {
  // Only C0 controls and DEL become '.'; bytes of 0x80 and above pass untouched.
  for (char& c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '.';
  }
  return utf8;
}

}  // namespace

int Report(const TOutcome& outcome) {
  const bool success = outcome.result == 0;
  // The code's own text is looked up only on failure with no caller message, and is converted from
  // UTF-16.
  if (success || !outcome.message.empty()) return ReportAs(outcome, success, outcome.message);
  return ReportAs(outcome, success, Utf16ToUtf8(ErrorMessage(outcome.result)));
}

int ReportAs(const TOutcome& outcome, bool success, const std::string& message) {
  std::printf("result: %d\n", outcome.result);
  if (!success) {
    std::string line = message;
    // The carriage return inside the text of -1 becomes a blank.
    for (char& c : line) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    std::printf("message: %s\n", OneLine(line).c_str());
    std::fflush(stdout);
    return kExitFailed;
  }
  if (!outcome.data.empty()) std::printf("data: %s\n", HexBytes(outcome.data).c_str());
  if (outcome.end_of_data) std::printf("end: yes\n");
  for (const auto& line : outcome.extra) std::printf("%s\n", OneLine(line).c_str());
  std::fflush(stdout);
  return kExitOk;
}

TOutcome LinkOutcome(int32_t result) {
  TOutcome out;
  out.result = result;
  // Data is copied only for result 0 with something received; a failure leaves data empty and
  // end_of_data false.
  if (result == 0 && Link.RecvCount() > 0) {
    out.data.resize(static_cast<size_t>(Link.RecvCount()));
    Link.ReadRecvData(out.data.data());
  }
  out.end_of_data = result == 0 && Link.RecvEnd();
  return out;
}

void AddFields(TOutcome& out, std::string_view source, const char* label, size_t count, size_t stride,
               size_t width, size_t offset) {
  for (size_t i = 0; i < count; ++i) {
    // For a 10-character source with count 3, stride 4, width 2 and offset 1, fields start at 1, 5
    // and 9; the third would need 11 characters, so only two lines are added.
    const size_t pos = i * stride + offset;
    if (pos + width > source.size()) return;
    const std::string key = std::string(label) + " " + std::to_string(i + 1);
    out.extra.push_back(key + ": " + AnsiToUtf8(source.substr(pos, width)));
  }
}

void AddField(TOutcome& out, std::string_view source, const char* key, size_t pos, size_t width) {
  if (pos + width <= source.size()) {
    out.extra.push_back(std::string(key) + ": " + AnsiToUtf8(source.substr(pos, width)));
  }
}

int32_t ResolveModel(std::optional<uint8_t> given, uint8_t& model) {
  if (given) {
    model = *given;
    return 0;
  }
  THWStatus hw;
  // The model is taken from `hw` even when the read fails, so callers must check the result before
  // using it.
  const int32_t result = ReadHWStatus(hw);
  model = ModelOf(hw);
  return result;
}

std::optional<uint8_t> TakeModelOption(TArgs& args) {
  const auto model = args.TakeOption("--model");
  if (!model) return std::nullopt;
  return static_cast<uint8_t>(ParseInt(*model, kModelDefault, kModelOrv, "--model"));
}

TProgressLine::TProgressLine() : FTerminal(StandardErrorIsTerminal()) {}

void TProgressLine::Show(const std::string& text) {
  // Off a terminal nothing is written and FShown stays false, so End adds no newline.
  if (!FTerminal) return;
  std::fprintf(stderr, "\r%s", text.c_str());
  std::fflush(stderr);
  FShown = true;
}

void TProgressLine::End() {
  if (!FShown) return;
  std::fputc('\n', stderr);
  FShown = false;
}

TTextBuffer::TTextBuffer(std::string_view text) {
  // The cut leaves the last byte at its zero initial value, so a text of any length ends in a NUL.
  text = text.substr(0, bytes_.size() - 1);
  text.copy(bytes_.data(), text.size());
}

std::string_view TTextBuffer::View(size_t count) const {
  // The count is clamped to the buffer's size.
  return {bytes_.data(), count < bytes_.size() ? count : bytes_.size()};
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string out;
  char hex[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Two hex digits plus the NUL fit in hex[4].
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    if (i > 0) out += ' ';
    out += hex;
  }
  return out;
}

std::vector<uint8_t> ParseHexBytes(const std::string& text) {
  std::istringstream in(text);
  std::vector<uint8_t> out;
  std::string pair;
  while (in >> pair) {
    if (pair.size() != 2 || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
        !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
      throw EUsage("--hex takes pairs of hex digits separated by blanks, not '" + pair + "'");
    }
    out.push_back(static_cast<uint8_t>(std::stoi(pair, nullptr, 16)));
  }
  return out;
}

int32_t ParseInt(const std::string& text, int32_t lo, int32_t hi, const char* what) {
  // The 10-character limit keeps stoll from overflowing; "9999999999" parses and then fails the
  // range check. A lone "-" is refused before stoll sees it.
  const bool digits = !text.empty() && text.size() <= 10 &&
                      text.find_first_not_of("0123456789", text[0] == '-' ? 1 : 0) == std::string::npos &&
                      text != "-";
  const long long v = digits ? std::stoll(text) : 0;
  if (!digits || v < lo || v > hi) {
    throw EUsage(std::string(what) + " must be a number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", not '" + text + "'");
  }
  return static_cast<int32_t>(v);
}

std::string TArgs::Take(const char* what) {
  if (Empty()) throw EUsage(std::string("missing ") + what);
  return words_[pos_++];
}

std::optional<std::string> TArgs::TakeOptional() {
  if (Empty()) return std::nullopt;
  return words_[pos_++];
}

std::optional<std::string> TArgs::TakeOption(const std::string& name) {
  auto values = TakeOptionValues(name, 1);
  if (!values) return std::nullopt;
  return std::move(values->front());
}

std::optional<std::vector<std::string>> TArgs::TakeOptionValues(const std::string& name, size_t count) {
  // The search starts at pos_, so words already taken are never matched; the erase removes the
  // option from later Take calls.
  for (size_t i = pos_; i < words_.size(); ++i) {
    if (words_[i] != name) continue;
    // This is the number of words after the name, e.g. "--x" as the last word with count 1 leaves
    // 0.
    if (words_.size() - i - 1 < count) {
      throw EUsage(name + (count == 1 ? " needs a value" : " needs " + std::to_string(count) + " values"));
    }
    const auto first = words_.begin() + static_cast<long>(i);
    std::vector<std::string> values(first + 1, first + 1 + static_cast<long>(count));
    words_.erase(first, first + 1 + static_cast<long>(count));
    return values;
  }
  return std::nullopt;
}

bool TArgs::TakeFlag(const std::string& name) {
  for (size_t i = pos_; i < words_.size(); ++i) {
    if (words_[i] == name) {
      words_.erase(words_.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

void TArgs::ExpectEnd() const {
  if (!Empty()) throw EUsage("unexpected '" + words_[pos_] + "'");
}

}  // namespace orvx::cli
