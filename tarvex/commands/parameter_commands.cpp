/*
 * Builds each parameter command's text and sends it with SendTextCommand inside
 * RunCommandFunction. Write-only commands go through SendText. The in/out commands first check the
 * mode character and index digit; InOut then sends the text and, when the mode asks for a read and
 * the result is 0, copies the answer over the caller's buffer. The reading mode differs by
 * command: '0' reads flags, limits, clerks and department taxes, while '1' reads a currency.
 */
#include "tarvex/commands/parameter_commands.h"

#include <cstring>

#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/number_text.h"

namespace orvx {
namespace {

constexpr int32_t kCmdSetHeader = 2;
constexpr int32_t kCmdReadHeader = 3;
constexpr int32_t kCmdSetFooter = 4;
constexpr int32_t kCmdPrinterDensity = 9;
constexpr int32_t kCmdSystemFlags = 10;
constexpr int32_t kCmdPrintLine = 33;
constexpr int32_t kCmdClerk = 50;
constexpr int32_t kCmdSetTaxRates = 53;
constexpr int32_t kCmdReadTaxRates = 54;
constexpr int32_t kCmdDepartmentTax = 55;
constexpr int32_t kCmdBarcodeType = 56;
constexpr int32_t kCmdLimits = 57;
constexpr int32_t kCmdCurrency = 58;
constexpr int32_t kCmdReadFooter = 92;

constexpr size_t kModeTextWidth = 9;

std::u16string Number(int32_t n) { return ZeroPadded(n, 1); }

bool CharIn(const std::u16string& text, size_t pos, char16_t lo, char16_t hi) {
  return pos < text.size() && text[pos] >= lo && text[pos] <= hi;
}

// The digit of the last of `count` items numbered from 1.
char16_t LastDigit(size_t count) { return static_cast<char16_t>(u'0' + count); }

// One in/out exchange: sends `data`; on success in the reading mode the
// answer replaces the caller's text. The text's room is the answer's
// largest size, so a NUL follows only an answer shorter than that.
int32_t InOut(int32_t cmd, char* text, const std::u16string& data, bool reading) {
  // The answer is received into this local buffer, so the caller's text changes only after
  // success.
  uint8_t answer[kTransferBufferSize] = {};
  const int32_t result = SendTextCommand(cmd, data, kTimeoutDefault, answer);
  if (result == 0 && reading) {
    // RecvCount bytes are copied; the caller's text must have room for link::kMaxAnswerData.
    const auto n = static_cast<size_t>(Link.RecvCount());
    std::memcpy(text, answer, n);
    // An answer of the full size gets no terminating NUL.
    if (n < link::kMaxAnswerData) text[n] = '\0';
  }
  return result;
}

// Flags and limits: a read is padded with '0' to 9 characters.
int32_t PaddedInOut(int32_t cmd, char* text) {
  return RunCommandFunction([&] {
    const std::u16string t = InputText(text);
    // CharIn also checks that the position exists, so an empty text is refused.
    if (!CharIn(t, 0, u'0', u'1')) return kResultBadInput;
    const bool reading = t[0] == u'0';
    // A read is padded with '0' to 9 characters, so "0" becomes "000000000". A write goes as
    // given.
    return InOut(cmd, text, reading ? PadText(t, kModeTextWidth, u'0') : t, reading);
  });
}

int32_t SendText(int32_t cmd, const std::u16string& data) {
  return SendTextCommand(cmd, data, kTimeoutDefault, nullptr);
}

}  // namespace

int32_t SetHeaderLine(int32_t line, const char* text) {
  return RunCommandFunction(
      [&] { return SendText(kCmdSetHeader, Number(line) + u"0" + PadText(InputText(text), kLineWidth, u' ')); });
}

int32_t ReadHeader(uint8_t* answer) {
  return RunCommandFunction([&] { return SendTextCommand(kCmdReadHeader, u"", kTimeoutDefault, answer); });
}

int32_t SetFooterLine(int32_t line, const char* text) {
  // Unlike the header, the footer has no "0" after the line number.
  return RunCommandFunction(
      [&] { return SendText(kCmdSetFooter, Number(line) + PadText(InputText(text), kLineWidth, u' ')); });
}

int32_t ReadFooter(uint8_t* answer) {
  return RunCommandFunction([&] { return SendTextCommand(kCmdReadFooter, u"", kTimeoutDefault, answer); });
}

int32_t PrintTextLine(const char* text) {
  return RunCommandFunction([&] { return SendText(kCmdPrintLine, PadText(InputText(text), kLineWidth, u' ')); });
}

int32_t SetTaxRates(const char* text) {
  return RunCommandFunction([&] { return SendText(kCmdSetTaxRates, InputText(text)); });
}

int32_t ReadTaxRates(uint8_t* answer) {
  return RunCommandFunction([&] { return SendTextCommand(kCmdReadTaxRates, u"", kTimeoutDefault, answer); });
}

int32_t TransferSystemFlags(char* text) { return PaddedInOut(kCmdSystemFlags, text); }

int32_t TransferLimits(char* text) { return PaddedInOut(kCmdLimits, text); }

int32_t SetBarcodeType(int32_t prefix, int32_t type) {
  // Prefix 20 with type 5 sends "2005".
  return RunCommandFunction([&] { return SendText(kCmdBarcodeType, ZeroPadded(prefix, 2) + ZeroPadded(type, 2)); });
}

int32_t TransferCurrency(char* text) {
  return RunCommandFunction([&] {
    const std::u16string t = InputText(text);
    // The text must be exactly 23 characters, with '0' or '1' first and currency '1'..'6' second.
    if (t.size() != kCurrencyTextWidth || !CharIn(t, 0, u'0', u'1') ||
        !CharIn(t, 1, u'1', LastDigit(kCurrencies))) {
      return kResultBadInput;
    }
    // For a currency, '1' is the read.
    return InOut(kCmdCurrency, text, t, t[0] == u'1');
  });
}

int32_t TransferClerk(char* text) {
  return RunCommandFunction([&] {
    const std::u16string t = InputText(text);
    // The second character must name clerk '1'..'4'.
    if (!CharIn(t, 0, u'0', u'1') || !CharIn(t, 1, u'1', LastDigit(kClerks))) return kResultBadInput;
    return InOut(kCmdClerk, text, t, t[0] == u'0');
  });
}

int32_t TransferDepartmentTax(char* text) {
  return RunCommandFunction([&] {
    const std::u16string t = InputText(text);
    if (!CharIn(t, 0, u'0', u'1')) return kResultBadInput;
    return InOut(kCmdDepartmentTax, text, t, t[0] == u'0');
  });
}

int32_t SetPrinterDensity(const char* text) {
  return RunCommandFunction([&] {
    const std::u16string t = InputText(text);
    // Only the first character is checked; the rest of the text is sent as given.
    if (!CharIn(t, 0, u'1', u'9')) return kResultBadInput;
    return SendText(kCmdPrinterDensity, t);
  });
}

}  // namespace orvx
