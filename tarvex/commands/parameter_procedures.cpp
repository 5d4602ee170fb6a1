/*
 * Builds the parameters editor's receive and send sequences out of logins, reads and in/out
 * exchanges with the register. A sequence first calls Login where it needs one, then runs its
 * exchanges through InOut, Read, SendLines or Counted; each of these runs `step` once after its
 * exchange, so progress counts calls. Every sequence returns the first nonzero code at once and
 * skips the rest. ReadText and TransferText move texts between UTF-16 and ANSI through zeroed
 * buffers of kTransferBufferSize, and BufferText reads an answer back up to its first NUL.
 */
#include "tarvex/commands/parameter_procedures.h"

#include <algorithm>
#include <cstring>

#include "tarvex/commands/procedures.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/text_helpers.h"

namespace orvx {
namespace {

// Which failures of a login end the sequence. Some sequences leave a
// failure of the line to the next command, whose result is then the one
// reported; the register's refusal always ends it.
enum class TLoginStops { kAnyFailure, kRefusalOnly };

// Runs one exchange, then the progress step even when the exchange failed, so the count matches
// the calls made; an empty step is skipped.
template <typename Exchange>
int32_t Counted(const TStep& step, Exchange&& exchange) {
  const int32_t result = exchange();
  if (step) step();
  return result;
}

// 0 to go on, or the code that ends the sequence.
int32_t Login(const TStep& step, int32_t (*login)(), TLoginStops stops = TLoginStops::kAnyFailure) {
  // A positive code, the register's refusal, always stops the sequence; a negative one stops it
  // only under kAnyFailure, so -4 with kRefusalOnly gives 0 and the next command's result is the
  // one reported.
  const int32_t result = Counted(step, login);
  return result > 0 || (result < 0 && stops == TLoginStops::kAnyFailure) ? result : 0;
}

// One in/out exchange counted as one step; `answer` is written only when the exchange returns 0
// and a pointer is given.
int32_t InOut(const TStep& step, int32_t (*transfer)(char*), std::u16string_view request,
              std::u16string* answer = nullptr) {
  return Counted(step, [&] { return TransferText(transfer, request, answer); });
}

// One read counted as one step; `answer` keeps its old value when the read fails.
int32_t Read(const TStep& step, int32_t (*read)(uint8_t*), std::u16string& answer) {
  return Counted(step, [&] { return ReadText(read, answer); });
}

// AnswerLines always gives `count` entries, so a short answer still yields that many trimmed
// lines, the missing ones empty.
std::vector<std::u16string> TrimmedLines(std::u16string_view answer, size_t count) {
  std::vector<std::u16string> lines = AnswerLines(answer, count);
  for (auto& line : lines) line = TrimText(line);
  return lines;
}

// Sends each line that is not empty with `set` (line numbers from 1).
int32_t SendLines(const TStep& step, int32_t (*set)(int32_t, const char*),
                  const std::vector<std::u16string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::string text = UnicodeToAnsi(lines[i]);
    const auto line = static_cast<int32_t>(i + 1);
    // Each set call counts one step, and the first nonzero result stops the loop before later
    // lines are sent.
    if (const int32_t r = Counted(step, [&] { return set(line, text.c_str()); }); r != 0) return r;
  }
  return 0;
}

// The text up to the first NUL of a command's buffer.
std::u16string BufferText(const char* buffer, size_t size) {
  // strnlen is bounded by `size`, so a buffer with no NUL still gives at most `size` characters.
  return AnsiToUnicode(std::string_view(buffer, strnlen(buffer, size)));
}

}  // namespace

int32_t ReadText(int32_t (*read)(uint8_t*), std::u16string& answer) {
  // Zeroed, so the answer ends at a NUL even when the command writes fewer bytes than the buffer
  // holds.
  char buffer[kTransferBufferSize] = {};
  const int32_t result = read(reinterpret_cast<uint8_t*>(buffer));
  // On failure `answer` is left as the caller had it.
  if (result == 0) answer = BufferText(buffer, sizeof buffer);
  return result;
}

int32_t TransferText(int32_t (*transfer)(char*), std::u16string_view request, std::u16string* answer) {
  // Room for the largest answer, which replaces the request on a read.
  char text[kTransferBufferSize] = {};
  // The request is cut to one byte less than the buffer, so the last byte keeps its zero and the
  // text stays NUL-terminated.
  const std::string ansi = UnicodeToAnsi(request);
  ansi.copy(text, std::min(ansi.size(), sizeof text - 1));
  const int32_t result = transfer(text);
  // The command writes its answer over the request in the same buffer, so the answer is read back
  // from `text`.
  if (result == 0 && answer != nullptr) *answer = BufferText(text, sizeof text);
  return result;
}

int32_t ReceiveLimits(const TStep& step, const std::function<void(const TLimits&)>& take) {
  std::u16string answer;
  // No login before this read; an empty answer calls no `take` and still returns 0.
  if (const int32_t r = InOut(step, TransferLimits, kParameterReadText, &answer); r != 0) return r;
  if (!answer.empty()) take(ParseLimits(answer));
  return 0;
}

int32_t SendLimits(const TStep& step, const TLimits& limits) {
  if (const int32_t r = Login(step, LoginAsOwner); r != 0) return r;
  return InOut(step, TransferLimits, LimitsText(limits));
}

int32_t ReceiveSystemFlags(const TStep& step, const std::function<void(const TSystemFlags&)>& take) {
  // Under kRefusalOnly a line failure of the login lets the flags read run, and its result is the
  // one returned.
  if (const int32_t r = Login(step, LoginAsOwner, TLoginStops::kRefusalOnly); r != 0) return r;
  std::u16string answer;
  if (const int32_t r = InOut(step, TransferSystemFlags, kParameterReadText, &answer); r != 0) return r;
  if (!answer.empty()) take(ParseSystemFlags(answer));
  return 0;
}

int32_t SendSystemFlags(const TStep& step, const TSystemFlags& flags) {
  if (const int32_t r = Login(step, LoginAsOwner); r != 0) return r;
  return InOut(step, TransferSystemFlags, SystemFlagsText(flags));
}

int32_t SendBarcodeTypes(const TStep& step, const TBarcodeTypes& types) {
  if (const int32_t r = Login(step, LoginAsOwner); r != 0) return r;
  for (size_t i = 0; i < types.size(); ++i) {
    if (!types[i]) continue;
    // Index i maps to prefix kFirstBarcodePrefix + i, so index 3 sets prefix 23; empty entries
    // send nothing and count no step.
    const int32_t prefix = kFirstBarcodePrefix + static_cast<int32_t>(i);
    if (const int32_t r = Counted(step, [&] { return SetBarcodeType(prefix, *types[i]); }); r != 0) return r;
  }
  return 0;
}

int32_t ReceiveCurrencies(const TStep& step, const std::function<void(int n, const TCurrency&)>& take) {
  if (const int32_t r = Login(step, LoginAsOwner); r != 0) return r;
  for (int n = 1; n <= static_cast<int>(kCurrencies); ++n) {
    std::u16string answer;
    // One request per currency, each counted; `take` runs as each answer arrives, so a later
    // failure keeps the earlier currencies with the caller.
    if (const int32_t r = InOut(step, TransferCurrency, CurrencyReadText(n), &answer); r != 0) return r;
    if (!answer.empty()) take(n, ParseCurrency(answer));
  }
  return 0;
}

TCurrencySendOutcome SendCurrencies(const TStep& step, const std::array<TCurrency, kCurrencies>& currencies) {
  if (const int32_t r = Login(step, LoginAsOwner); r != 0) return {r};
  std::u16string flags;
  // The flags are read with the same request ReceiveSystemFlags uses; an empty answer ends with
  // {0, false} and nothing sent.
  if (const int32_t r = InOut(step, TransferSystemFlags, kParameterReadText, &flags); r != 0) return {r};
  if (flags.empty()) return {};
  // Flags that do not allow foreign currencies return {0, true} before any currency is sent.
  if (!ForeignCurrencyInUse(flags)) return {0, true};
  for (size_t i = 0; i < currencies.size(); ++i) {
    if (!currencies[i].Complete()) continue;
    // A currency keeps its place number i + 1 even when incomplete ones before it are skipped.
    const int32_t r = InOut(step, TransferCurrency, CurrencyText(static_cast<int>(i + 1), currencies[i]));
    if (r != 0) return {r};
  }
  return {};
}

int32_t ReceiveClerks(const TStep& step, const std::function<void(const TClerks&)>& take) {
  if (const int32_t r = Login(step, LoginAsOwner); r != 0) return r;
  std::u16string answer;
  if (const int32_t r = InOut(step, TransferClerk, kClerksReadText, &answer); r != 0) return r;
  if (!answer.empty()) take(ParseClerks(answer));
  return 0;
}

int32_t SendClerks(const TStep& step, const TClerks& clerks) {
  if (const int32_t r = Login(step, LoginAsOwner, TLoginStops::kRefusalOnly); r != 0) return r;
  for (size_t i = 0; i < clerks.size(); ++i) {
    // Incomplete clerks are skipped; the others keep their place numbers i + 1.
    if (!clerks[i].Complete()) continue;
    if (const int32_t r = InOut(step, TransferClerk, ClerkText(static_cast<int>(i + 1), clerks[i])); r != 0)
      return r;
  }
  return 0;
}

int32_t SendPrinterDensity(const TStep& step, std::u16string_view density) {
  if (const int32_t r = Login(step, LoginAsOwner, TLoginStops::kRefusalOnly); r != 0) return r;
  // The converted text lives until the counted call returns, so the pointer passed stays valid.
  const std::string text = UnicodeToAnsi(density);
  return Counted(step, [&] { return SetPrinterDensity(text.c_str()); });
}

int32_t ReceiveDepartmentTaxes(const TStep& step, const std::function<void(const TDepartmentTaxes&)>& take) {
  std::u16string answer;
  if (const int32_t r = InOut(step, TransferDepartmentTax, kParameterReadText, &answer); r != 0) return r;
  if (!answer.empty()) take(ParseDepartmentTaxes(answer));
  return 0;
}

int32_t SendDepartmentTaxes(const TStep& step, const TDepartmentTaxes& taxes) {
  if (const int32_t r = Login(step, LoginAsOwner, TLoginStops::kRefusalOnly); r != 0) return r;
  return InOut(step, TransferDepartmentTax, DepartmentTaxText(taxes));
}

int32_t ReceiveTaxRates(const TStep& step, const std::function<void(const TTaxRates&)>& take) {
  if (const int32_t r = Login(step, LoginAsOwner); r != 0) return r;
  std::u16string answer;
  if (const int32_t r = Read(step, ReadTaxRates, answer); r != 0) return r;
  if (answer.empty()) return 0;
  // ParseTaxRates gives exactly kTaxRatesSet values, the size of TTaxRates, so the copy fills
  // every rate; a field that is not a number throws before `take` runs.
  const std::vector<int32_t> read = ParseTaxRates(answer, kTaxRatesSet);
  TTaxRates rates{};
  std::copy(read.begin(), read.end(), rates.begin());
  take(rates);
  return 0;
}

int32_t SendTaxRates(const TStep& step, const TTaxRates& rates) {
  if (const int32_t r = Login(step, LoginAsOwner, TLoginStops::kRefusalOnly); r != 0) return r;
  const std::string text = UnicodeToAnsi(TaxRatesText(rates));
  return Counted(step, [&] { return SetTaxRates(text.c_str()); });
}

int32_t ReceiveHeaderFooter(const TStep& step,
                            const std::function<void(const std::vector<std::u16string>&)>& take_header,
                            const std::function<void(const std::vector<std::u16string>&)>& take_footer) {
  // The header is read after the service login and the footer after the owner login, each login
  // counted as a step.
  if (const int32_t r = Login(step, LoginAsService); r != 0) return r;
  std::u16string header;
  if (const int32_t r = Read(step, ReadHeader, header); r != 0) return r;
  if (!header.empty()) take_header(TrimmedLines(header, kHeaderLines));
  if (const int32_t r = Login(step, LoginAsOwner); r != 0) return r;
  std::u16string footer;
  // A null step: the footer read counts no progress step, though the owner login before it does.
  if (const int32_t r = Read(nullptr, ReadFooter, footer); r != 0) return r;
  if (!footer.empty()) take_footer(TrimmedLines(footer, kFooterLines));
  return 0;
}

int32_t SendHeaderFooter(const TStep& step, const std::vector<std::u16string>& header,
                         const std::vector<std::u16string>& footer, bool header_allowed) {
  // The footer goes first under the owner login; the service login follows even when
  // `header_allowed` is false, and its failure still ends the sequence.
  if (const int32_t r = Login(step, LoginAsOwner); r != 0) return r;
  if (const int32_t r = SendLines(step, SetFooterLine, footer); r != 0) return r;
  if (const int32_t r = Login(step, LoginAsService); r != 0) return r;
  return header_allowed ? SendLines(step, SetHeaderLine, header) : 0;
}

}  // namespace orvx
