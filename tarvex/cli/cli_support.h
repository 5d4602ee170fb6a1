// The command-line tool's output contract and argument handling. Scripts and
// black-box checks read these lines, so their form never changes:
//   result: <code>
//   message: <text of the code>            (only when the code is not 0)
//   data: <HH HH ...>                      (only when answer data was stored)
//   end: yes                               (only for an end-of-data answer)
//   key: value                             (readable lines, only for result 0)
// Exit status 0 for result 0, 1 for any other result, 2 for a usage error
// (the command line, or a malformed ORVX_ setting).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tarvex/commands/transfer_buffer.h"

namespace orvx::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// A mistake in the command line; main prints it with the usage hint.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a command did, as the contract prints it.
struct TOutcome {
  int32_t result = 0;
  std::vector<uint8_t> data;  // printed when not empty
  bool end_of_data = false;
  std::vector<std::string> extra;  // readable lines after the contract, UTF-8
  std::string message;             // UTF-8; replaces the code's own text when set

  std::string_view Answer() const { return {reinterpret_cast<const char*>(data.data()), data.size()}; }
};

// Prints the outcome and returns the exit status. After a failure only the
// result and its message are printed. Control characters from the register,
// which would break a line or the terminal, are printed as '.'.
int Report(const TOutcome& outcome);
// The same for a result whose success and message the caller judges (the
// library's exports have results of their own); `message` is UTF-8.
int ReportAs(const TOutcome& outcome, bool success, const std::string& message);

// The link's last answer as an outcome (data and end mark when result is 0).
TOutcome LinkOutcome(int32_t result);

// Adds "LABEL N: FIELD" for fields N = 1..count of `source` (8-bit text), field N
// being `width` characters at (N - 1) * stride + offset; stops at the first
// field the source does not hold whole.
void AddFields(TOutcome& out, std::string_view source, const char* label, size_t count, size_t stride,
               size_t width, size_t offset = 0);
// Adds "KEY: FIELD" when `source` holds the whole field.
void AddField(TOutcome& out, std::string_view source, const char* key, size_t pos, size_t width);

// The tool's own buffer for a command's text and the answer that replaces
// it: as large as TransferBuffer and cleared, so a text is NUL-terminated.
class TTextBuffer {
 public:
  // Holds `text`, cut to leave room for its NUL.
  explicit TTextBuffer(std::string_view text = {});
  char* Text() { return bytes_.data(); }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(bytes_.data()); }
  // The first `count` characters, NULs included.
  std::string_view View(size_t count) const;

 private:
  std::array<char, kTransferBufferSize> bytes_{};
};

std::string HexBytes(const std::vector<uint8_t>& bytes);
// Parses "HH HH ..." (whitespace-separated pairs of hex digits).
std::vector<uint8_t> ParseHexBytes(const std::string& text);
// Parses a decimal integer within [lo, hi]; EUsage naming `what` otherwise.
int32_t ParseInt(const std::string& text, int32_t lo, int32_t hi, const char* what);

// The register's model (DeviceModel) for commands that depend on it:
// `given`, else what its hardware status reports. 0, or the status read's
// failure.
int32_t ResolveModel(std::optional<uint8_t> given, uint8_t& model);

// Progress for a person watching: one line on standard error, rewritten in
// place, and only when standard error is a terminal, so scripts never see it.
class TProgressLine {
 public:
  TProgressLine();
  ~TProgressLine() { End(); }
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;
  void Show(const std::string& text);
  // Ends the line shown, if any, before other output.
  void End();

 private:
  bool FTerminal;
  bool FShown = false;
};

// The words after the subcommand, taken one by one.
class TArgs {
 public:
  explicit TArgs(std::vector<std::string> words) : words_(std::move(words)) {}
  bool Empty() const { return pos_ >= words_.size(); }
  // The next word; EUsage naming `what` when there is none.
  std::string Take(const char* what);
  std::optional<std::string> TakeOptional();
  // Removes "--name VALUE" anywhere among the remaining words.
  std::optional<std::string> TakeOption(const std::string& name);
  // Removes "--name" and the `count` words after it.
  std::optional<std::vector<std::string>> TakeOptionValues(const std::string& name, size_t count);
  // Removes a "--name" flag anywhere among the remaining words.
  bool TakeFlag(const std::string& name);
  // EUsage when words are left over.
  void ExpectEnd() const;

 private:
  std::vector<std::string> words_;
  size_t pos_ = 0;
};

// "--model 0|1" (the register's model) anywhere among the remaining words,
// removed; nothing when it is not given.
std::optional<uint8_t> TakeModelOption(TArgs& args);

}  // namespace orvx::cli
