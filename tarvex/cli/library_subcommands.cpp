// lib: the register through the library `online`, reached as any host
// program reaches it - through its exports and nothing else: one catalogue
// command, the register's state, the firmware download, the fiscal-memory
// uploads and the receipt readings. Progress goes to standard error.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "online/online.h"
#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"

namespace orvx::cli {
namespace {

// The library's own defaults, and the line speed the register's framed
// commands use.
constexpr int32_t kDefaultTimeoutMs = 3000;
// Resends used by lib execute when --retries is not given, and by every other lib subcommand.
constexpr int32_t kDefaultRetries = 2;
// Upper bound accepted for --retries; --timeout is bounded separately, at 3'600'000 ms.
constexpr int32_t kMaxRetries = 10;
// Passed to __Config by every session, whatever the subcommand.
constexpr int32_t kLineSpeed = 9600;
// As the desktop program configures the library for a firmware download.
constexpr int32_t kFirmwareTimeoutMs = 5000;
// More than the longest answer __Execute writes (1024 bytes and a mark).
constexpr size_t kAnswerBuffer = 2048;
// Digit widths checked by ExpectRange: 6 for fm-upload --by-date (yymmdd), 4 for --by-z, and at
// most 8 for each receipts bound.
constexpr size_t kDateField = 6, kZField = 4, kReceiptField = 8;

// The library's port configured and opened for one subcommand, closed after.
class TLibrarySession {
 public:
  // Sets the time-out, resends, line speed and port name first and opens second. Each Run function
  // builds its session inside a block, so the port is closed before the outcome is reported.
  TLibrarySession(const std::string& port, int32_t timeout_ms, int32_t retries) {
    __Config(timeout_ms, retries, kLineSpeed, port.c_str());
    __Open();
  }
  // Closes the port whenever the session leaves scope, including when an exception unwinds out of
  // the block.
  ~TLibrarySession() { __Close(); }
  // Copying is deleted so that each open is matched by one destructor's close.
  TLibrarySession(const TLibrarySession&) = delete;
  TLibrarySession& operator=(const TLibrarySession&) = delete;
};

// Progress callback handed to the upload and receipt exports; it prints every call as
// current/total.
void ONLINE_CALL PrintProgress(int32_t current, int32_t total) {
  std::fprintf(stderr, "progress %d/%d\n", current, total);
}

// Page callback for __DownLoadProgram; only calls with status 2 are printed, and every other
// status stays silent.
void ONLINE_CALL PrintPage(int32_t total, int32_t current, int32_t status) {
  if (status == 2) std::fprintf(stderr, "page %d/%d\n", current, total);
}

// --- the length of __Execute's answer ---

const char* const kLogLines[] = {"Send:", "Receive:", "Retry:", "Re:"};
// The prefix of the lines that carry an answer; only the last such line in the log counts.
constexpr std::string_view kReceive = "Receive:";
// What the log may write in place of a payload. When it appears, the length still comes from the
// digits and the bytes come from the answer buffer.
constexpr std::string_view kRedacted = "***";
constexpr std::string_view kLineEnd = "\r\n";

// True where one of the kLogLines prefixes starts at pos, or where pos is the very end of the log.
// It confirms that a candidate payload end is followed by a real line, not by a "\r\n" inside the
// answer's bytes.
bool LineStartsAt(const std::string& log, size_t pos) {
  // The end of the log counts, so that the log's final line can match.
  if (pos == log.size()) return true;
  for (const char* start : kLogLines) {
    if (log.compare(pos, std::string_view(start).size(), start) == 0) return true;
  }
  return false;
}

// Whether a "Receive:" line's payload of `size` bytes ends the line at `at`.
bool PayloadEndsLine(const std::string& log, size_t at, size_t size) {
  // The length check comes first: std::string::compare throws std::out_of_range when its start
  // lies past the end, and the check keeps end within the log.
  const size_t end = at + size;
  return end + kLineEnd.size() <= log.size() && log.compare(end, kLineEnd.size(), kLineEnd) == 0 &&
         LineStartsAt(log, end + kLineEnd.size());
}

// The answer length of the last "Receive:" line of a command log: its
// decimal length runs straight into the answer's bytes (or "***"), so the
// length is the digits after which exactly that many bytes end the line.
size_t LastAnswerLength(const std::string& log) {
  // Stays 0 when no Receive line yields a consistent length, so the answer is then empty.
  size_t length = 0;
  // pos is a line start on every pass; each parsed Receive line overwrites length, so the last one
  // wins.
  for (size_t pos = 0; pos < log.size();) {
    if (log.compare(pos, kReceive.size(), kReceive) == 0) {
      const size_t digits = pos + kReceive.size();
      size_t value = 0;
      // Tries each prefix of up to five digits as the length, shortest first. Example: with
      // "Receive:234\r\nSend:", k=1 gives 2, the payload "34" is followed by "\r\n" and a Send
      // line, so the length is 2 even though the payload's bytes are digits too.
      for (size_t k = 1; digits + k <= log.size() &&
                         std::isdigit(static_cast<unsigned char>(log[digits + k - 1])) && k <= 5;
           ++k) {
        value = value * 10 + static_cast<size_t>(log[digits + k - 1] - '0');
        const size_t payload = digits + k;
        // A payload logged as "***" is accepted when the stars end the line, and the length is
        // still the parsed value: "Receive:5***\r\n" gives 5.
        const bool redacted = log.compare(payload, kRedacted.size(), kRedacted) == 0;
        if (PayloadEndsLine(log, payload, value) ||
            (redacted && PayloadEndsLine(log, payload, kRedacted.size()))) {
          length = value;
          // Moves pos to the payload's own line end, so the advance below skips a payload that
          // contains "\r\n" instead of scanning inside it.
          pos = log.find(kLineEnd, payload + (redacted ? kRedacted.size() : value));
          break;
        }
      }
    }
    // Steps to the next line; a log without a final line end stops the scan, and so does an npos
    // left by the step above.
    const size_t end = log.find(kLineEnd, pos);
    if (end == std::string::npos) break;
    pos = end + kLineEnd.size();
  }
  return length;
}

// __Execute does not say how long its answer is; the command log does. The
// exchange is logged to a file in a directory of its own, removed afterwards.
class TExchangeLog {
 public:
  // Creates a fresh directory named tarvex-cli- plus a random number under the system temporary
  // directory. create_directory returns false for a name that already exists, so another name is
  // tried, up to eight in all; any filesystem error ends the attempts.
  TExchangeLog() {
    // Seeded from random_device, so that separate runs pick different names.
    std::mt19937_64 random{std::random_device{}()};
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 8 && !ec && dir_.empty(); ++attempt) {
      const auto dir = base / ("tarvex-cli-" + std::to_string(random()));
      if (std::filesystem::create_directory(dir, ec)) dir_ = dir;
    }
    // When no directory was made the constructor throws, and because RunExecute builds the log
    // before its session, the port is then never opened.
    if (dir_.empty()) throw std::runtime_error("no private temporary directory for the command log");
  }
  // Removes the directory together with the log file inside it; the error_code overload keeps the
  // destructor from throwing.
  ~TExchangeLog() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TExchangeLog(const TExchangeLog&) = delete;
  TExchangeLog& operator=(const TExchangeLog&) = delete;

  // The single source of the file name, used both for __Setlogfilename and for reading the log
  // back in AnswerLength.
  std::string Path() const { return (dir_ / "commands.log").string(); }
  // Reads the whole log in binary mode so that "\r\n" stays intact for the parser; an absent or
  // unreadable file yields an empty string and so a length of 0.
  size_t AnswerLength() const {
    std::ifstream in(Path(), std::ios::binary);
    return LastAnswerLength(std::string(std::istreambuf_iterator<char>(in), {}));
  }

 private:
  // Empty until the constructor creates a directory; it is set in every object whose construction
  // succeeds.
  std::filesystem::path dir_;
};

// Sends one catalogue command through __Execute and reports its answer bytes, whose length is
// recovered from the command log.
int RunExecute(TArgs& args, const std::string& port) {
  const auto hex = args.TakeOption("--hex");
  const auto timeout = args.TakeOption("--timeout");
  const auto retries = args.TakeOption("--retries");
  // Catalogue Id 0..999.
  const int32_t id = ParseInt(args.Take("catalogue Id"), 0, 999, "the catalogue Id");
  const auto text = args.TakeOptional();
  args.ExpectEnd();
  // TEXT and --hex exclude each other; with neither, the command is sent with no data.
  if (hex && text) throw EUsage("give either TEXT or --hex, not both");
  std::vector<uint8_t> data;
  if (hex) data = ParseHexBytes(*hex);
  if (text) {
    // Text reaches the register as 8-bit code-page bytes, converted from the UTF-8 command line.
    const std::string ansi = Utf8ToAnsi(*text);
    data.assign(ansi.begin(), ansi.end());
  }
  // Built before the session so that it outlives it: the log is read after the port is closed.
  const TExchangeLog log;
  std::vector<uint8_t> answer(kAnswerBuffer);
  TOutcome out;
  {
    // --timeout accepts 0..3'600'000 ms and --retries 0..kMaxRetries; without them the library's
    // defaults apply.
    const TLibrarySession session(
        port, timeout ? ParseInt(*timeout, 0, 3'600'000, "--timeout") : kDefaultTimeoutMs,
        retries ? ParseInt(*retries, 0, kMaxRetries, "--retries") : kDefaultRetries);
    // Logging is aimed at the private file only around this one call, and the name is reset while
    // the session is still open.
    __Setlogfilename(log.Path().c_str());
    out.result = __Execute(id, static_cast<int32_t>(data.size()), data.data(), answer.data());
    __Setlogfilename("");
  }
  // Only result 1 has an answer. Its length comes from the last Receive line, and its bytes come
  // from the buffer __Execute wrote, not from the log.
  if (out.result == 1) {
    out.data.assign(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(log.AnswerLength()));
    // The answer is also shown as text, converted from the 8-bit code page to UTF-8.
    out.extra.push_back("text: " + AnsiToUtf8(out.Answer()));
  }
  // Result -1 gets one failure explanation and every other non-1 result gets another.
  return ReportAs(out, out.result == 1,
                  out.result == -1 ? "no complete answer after every send"
                                   : "port not open, Id not in the catalogue, or the request refused");
}

// Reports __GetECRState's value both as the result and as a state: line; negative values count as
// failure.
int RunState(TArgs& args, const std::string& port) {
  args.ExpectEnd();
  TOutcome out;
  {
    const TLibrarySession session(port, kDefaultTimeoutMs, kDefaultRetries);
    out.result = __GetECRState();
  }
  // Printed even when negative, so a script sees the raw value.
  out.extra.push_back("state: " + std::to_string(out.result));
  return ReportAs(out, out.result >= 0, "the port could not be opened");
}

int RunFirmware(TArgs& args, const std::string& port) {
  // Converted to 8-bit text because the export takes the path as a narrow C string.
  const std::string file = Utf8ToAnsi(args.Take("firmware image"));
  args.ExpectEnd();
  TOutcome out;
  {
    // The firmware download runs with the longer 5000 ms time-out.
    const TLibrarySession session(port, kFirmwareTimeoutMs, kDefaultRetries);
    out.result = __DownLoadProgram(file.c_str(), PrintPage);
  }
  // Success here is 0, unlike execute, fm-upload and receipts, which succeed on 1.
  return ReportAs(out, out.result == 0, "the firmware download failed");
}

// FROM and TO of a range option: `width` characters, digits only.
void ExpectRange(const std::string& from, const std::string& to, size_t width, bool exact, const char* what) {
  // Both bounds are checked the same way. With width 4 and exact, "12" is rejected and "0012"
  // accepted; with width 8 and not exact, "12" is accepted; empty text or any non-digit always
  // fails.
  for (const std::string* s : {&from, &to}) {
    const bool digits = !s->empty() && s->find_first_not_of("0123456789") == std::string::npos;
    if (!digits || s->size() > width || (exact && s->size() != width)) {
      throw EUsage(std::string(what) + " takes " + (exact ? "" : "up to ") + std::to_string(width) +
                   " digits, not '" + *s + "'");
    }
  }
}

// Uploads the fiscal memory through one of three exports, chosen by exactly one flag.
int RunFmUpload(TArgs& args, const std::string& port) {
  const bool by_date = args.TakeFlag("--by-date"), by_z = args.TakeFlag("--by-z"),
             all = args.TakeFlag("--all");
  // Each flag adds as 0 or 1, so the sum is 1 only when exactly one flag is given.
  if (by_date + by_z + all != 1) throw EUsage("fm-upload takes one of --by-date, --by-z and --all");
  std::string from, to;
  if (!all) {
    from = args.Take("FROM");
    to = args.Take("TO");
    // Dates must be exactly 6 digits and Z numbers exactly 4.
    ExpectRange(from, to, by_date ? kDateField : kZField, true, by_date ? "--by-date" : "--by-z");
  }
  // Taken after the range, so the positional order is FROM TO FILE.
  const std::string file = Utf8ToAnsi(args.Take("target file"));
  args.ExpectEnd();
  TOutcome out;
  {
    const TLibrarySession session(port, kDefaultTimeoutMs, kDefaultRetries);
    out.result = all       ? __UploadFmAllData(file.c_str(), PrintProgress)
                 : by_date ? __UploadFmDataByDate(file.c_str(), from.c_str(), to.c_str(), PrintProgress)
                           : __UploadFmDataByZCount(file.c_str(), from.c_str(), to.c_str(), PrintProgress);
  }
  return ReportAs(out, out.result == 1, "the upload failed");
}

// Reads journal receipts. With --number K, the Ex exports are called with K as their count;
// otherwise the plain exports run.
int RunReceipts(TArgs& args, const std::string& port) {
  const bool by_number = args.TakeFlag("--by-number"), by_date = args.TakeFlag("--by-date");
  const bool all = args.TakeFlag("--all");
  const auto number = args.TakeOption("--number");
  if (by_number + by_date + all != 1) throw EUsage("receipts takes one of --by-number, --by-date and --all");
  // --all has no Ex variant here, so --number is refused with it.
  if (all && number) throw EUsage("--number goes with --by-number or --by-date");
  std::string from, to;
  if (!all) {
    from = args.Take("FROM");
    to = args.Take("TO");
    // Receipt bounds may have up to 8 digits, and shorter ones are passed as typed.
    ExpectRange(from, to, kReceiptField, false, by_number ? "--by-number" : "--by-date");
  }
  // Accepts 0..999'999. The default of 0 is never sent, because without --number the plain exports
  // are called.
  const int32_t count = number ? ParseInt(*number, 0, 999'999, "--number") : 0;
  const std::string file = Utf8ToAnsi(args.Take("target file"));
  args.ExpectEnd();
  // The pointers stay valid because from, to and file are not changed after this line and outlive
  // the calls.
  const char *f = from.c_str(), *t = to.c_str(), *name = file.c_str();
  TOutcome out;
  {
    const TLibrarySession session(port, kDefaultTimeoutMs, kDefaultRetries);
    if (all) {
      out.result = __ReadRcptbyAllDate(name, PrintProgress);
    } else if (by_number) {
      out.result = number ? __ReadRcptbyNOEx(f, t, name, PrintProgress, count)
                          : __ReadRcptbyNO(f, t, name, PrintProgress);
    } else {
      out.result = number ? __ReadRcptbyZDateEx(f, t, name, PrintProgress, count)
                          : __ReadRcptbyZDate(f, t, name, PrintProgress);
    }
  }
  return ReportAs(out, out.result == 1, "the reading failed");
}

// Dispatches on the word after lib; each handler parses the rest of the arguments.
int RunLibrary(TArgs& args, const std::string& port) {
  const std::string what = args.Take("execute, state, firmware, fm-upload or receipts");
  if (what == "execute") return RunExecute(args, port);
  if (what == "state") return RunState(args, port);
  if (what == "firmware") return RunFirmware(args, port);
  if (what == "fm-upload") return RunFmUpload(args, port);
  if (what == "receipts") return RunReceipts(args, port);
  throw EUsage("lib takes execute, state, firmware, fm-upload or receipts, not '" + what + "'");
}

}  // namespace

// Registers the single lib entry with its usage lines, its help text and RunLibrary as the
// handler.
void AppendLibrarySubcommands(std::vector<TSubcommand>& table) {
  table.push_back(
      {"lib",
       "execute ID [TEXT] [--hex \"HH ...\"] [--timeout MS] [--retries K]\n"
       "      lib state | lib firmware FILE\n"
       "      lib fm-upload (--by-date FROM TO | --by-z FROM TO | --all) FILE\n"
       "      lib receipts (--by-number FROM TO | --by-date FROM TO | --all) [--number K] FILE",
       "Through the library online, as other programs use it; 'result:' is the export's result.\n"
       "execute: catalogue command ID once (time-out 3000 ms, 2 resends unless given); result 1\n"
       "is an answer, printed as data and text. state: the register's state bits. firmware: the\n"
       "image into the register (result 0 is success), pages on stderr. fm-upload: the fiscal\n"
       "memory by dates (yymmdd as the register expects them), by Z numbers (4 digits) or whole,\n"
       "into FILE. receipts: journal documents by Z period and receipt (zzzzrrrr), by date\n"
       "(yyyymmdd) or all, at most K with --number, into FILE. Progress goes to stderr.",
       RunLibrary});
}

}  // namespace orvx::cli
