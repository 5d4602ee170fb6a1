// The register's parameters - header and footer, tax rates, system flags,
// limits, currencies, clerks, department tax indexes, barcode types, print
// density - and the printed line. Each sends the login the desktop program
// sends before the same command, so a script sees the register behave as it
// does for the program.
#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/parameter_commands.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/data/number_text.h"

namespace orvx::cli {
namespace {

// A read is the mode character and zeros; the command pads it as it needs.
constexpr char kRead[] = "0";

// Returns the text unchanged when it has exactly width characters and all of them are digits; the
// check runs on the UTF-16 form of the text. Example: width 9 accepts "000012345" and rejects
// "12345".
std::string Digits(const std::string& text, size_t width, const char* what) {
  if (text.size() != width || !IsDigits(Utf8ToUtf16(text))) {
    throw EUsage(std::string(what) + " must be " + std::to_string(width) + " digits, not '" + text + "'");
  }
  return text;
}

// A percentage in hundredths as its field of `width` digits.
std::string Hundredths(const std::string& text, size_t width, const char* what) {
  // Accepts 0..9999 hundredths, zero-pads the value to width and returns it as 8-bit text; with
  // width 4, "500" (5.00 %) becomes "0500".
  return Utf16ToAnsi(ZeroPadded(ParseInt(text, 0, 9999, what), width));
}

// A UTF-8 argument as 8-bit text padded with spaces (or cut) to `width`.
std::string Padded(const std::string& utf8, size_t width) {
  // Goes through UTF-16 so that padding and cutting count characters, not UTF-8 bytes.
  return Utf16ToAnsi(PadText(Utf8ToUtf16(utf8), width, u' '));
}

// One in/out command on the tool's own buffer, after the owner login when
// `login` says so; a read adds its readable lines with `show`.
template <typename Show>
int RunInOut(const std::string& port, int32_t (*transfer)(char*), const std::string& text, bool login,
             Show&& show) {
  // A text that starts with kRead is a read; only reads have their answer fields added by show.
  const bool reading = text.rfind(kRead, 0) == 0;
  return RunOnLink(port, [&] {
    // The request text is placed in the buffer, and transfer answers into that same buffer.
    TTextBuffer buffer(text);
    auto send = [&] { return transfer(buffer.Text()); };
    // login decides whether the owner login comes before the transfer.
    TOutcome out = LinkOutcome(login ? RunAsOwner(send) : send());
    // Fields are added only for a successful read; a write reports just its result.
    if (out.result == 0 && reading) show(out);
    return out;
  });
}

// With no LINE, the lines are read; with LINE, that line is set to TEXT, which may be left out.
int RunHeaderFooter(TArgs& args, const std::string& port, bool header) {
  const auto line = args.TakeOptional();
  if (!line) {
    return RunOnLink(port, [&] {
      TTextBuffer answer;
      // The header is read without a login, the footer after the owner's.
      TOutcome out = LinkOutcome(header ? ReadHeader(answer.Bytes())
                                        : RunAsOwner([&] { return ReadFooter(answer.Bytes()); }));
      // Each line is a field of kLineWidth characters.
      if (out.result == 0)
        AddFields(out, out.Answer(), "line", header ? kHeaderLines : kFooterLines, kLineWidth, kLineWidth);
      return out;
    });
  }
  // LINE runs from 1 up to the number of header or footer lines.
  const int32_t n =
      ParseInt(*line, 1, static_cast<int32_t>(header ? kHeaderLines : kFooterLines), "the line number");
  // A missing TEXT sends an empty line.
  const std::string text = Utf8ToAnsi(args.TakeOptional().value_or(""));
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    // Setting a header line needs the service login, and setting a footer line needs the owner
    // login.
    if (header) return LinkOutcome(RunAsService([&] { return SetHeaderLine(n, text.c_str()); }));
    return LinkOutcome(RunAsOwner([&] { return SetFooterLine(n, text.c_str()); }));
  });
}

int RunHeader(TArgs& args, const std::string& port) {
  return RunHeaderFooter(args, port, true);
}
int RunFooter(TArgs& args, const std::string& port) {
  return RunHeaderFooter(args, port, false);
}

// Reads the rates when given no arguments, or sets exactly kTaxRatesSet of them.
int RunVat(TArgs& args, const std::string& port) {
  std::string rates;
  for (size_t i = 0; i < kTaxRatesSet; ++i) {
    const auto r = args.TakeOptional();
    // A missing first rate means a read.
    if (!r && i == 0) break;
    // A rate missing after the first one throws before the port is opened.
    if (!r) throw EUsage("give four rates or none");
    // Each rate becomes a zero-padded field, and the fields are joined in order into one text.
    rates += Hundredths(*r, kTaxRateWidth, "a rate (hundredths of a percent)");
  }
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    // Both the set and the read go after the owner login.
    if (!rates.empty()) return LinkOutcome(RunAsOwner([&] { return SetTaxRates(rates.c_str()); }));
    TTextBuffer answer;
    TOutcome out = LinkOutcome(RunAsOwner([&] { return ReadTaxRates(answer.Bytes()); }));
    // The read lists kTaxRatesRead fields, a constant separate from the number of rates set.
    if (out.result == 0) AddFields(out, out.Answer(), "rate", kTaxRatesRead, kTaxRateWidth, kTaxRateWidth);
    return out;
  });
}

// Reads or sets the system flags; both go after the owner login.
int RunFlags(TArgs& args, const std::string& port) {
  const auto flags = args.TakeOptional();
  args.ExpectEnd();
  std::string text = kRead;
  if (flags) {
    // Exactly kSystemFlags characters, each 0 or 1.
    if (flags->size() != kSystemFlags || flags->find_first_not_of("01") != std::string::npos) {
      throw EUsage("flags are five characters 0 or 1");
    }
    // Example: flags 10110 are sent as "110110100": the mode 1, the five flags, then the fixed
    // 100.
    text = "1" + *flags + "100";  // the last three are fixed
  }
  return RunInOut(port, TransferSystemFlags, text, true,
                  [](TOutcome& out) { AddFields(out, out.Answer(), "flag", kSystemFlags, 1, 1); });
}

int RunLimits(TArgs& args, const std::string& port) {
  const auto discount = args.TakeOptional();
  std::string text = kRead;
  if (discount) {
    // A write is mode 1, then the discount and the increase as zero-padded hundredths; INCREASE is
    // required once DISCOUNT is given.
    text = "1" + Hundredths(*discount, kLimitWidth, "the discount (hundredths of a percent)") +
           Hundredths(args.Take("increase"), kLimitWidth, "the increase (hundredths of a percent)");
  }
  args.ExpectEnd();
  // The desktop program reads the limits without a login but writes after one.
  return RunInOut(port, TransferLimits, text, discount.has_value(), [](TOutcome& out) {
    // The discount sits at offset 0 and the increase directly after it.
    AddField(out, out.Answer(), "discount", 0, kLimitWidth);
    AddField(out, out.Answer(), "increase", kLimitWidth, kLimitWidth);
  });
}

// Reads or sets foreign currency N. Unlike the other transfers, its read mode is 1 and its write
// mode is 0, so RunInOut is not used.
int RunCurrency(TArgs& args, const std::string& port) {
  const std::string n = std::to_string(
      ParseInt(args.Take("currency number"), 1, static_cast<int32_t>(kCurrencies), "the currency number"));
  // The read text is the mode, N, then zeros up to kCurrencyTextWidth; the -2 accounts for the
  // mode and one digit of N.
  std::string text = "1" + n + std::string(kCurrencyTextWidth - 2, '0');  // '1' reads here
  if (const auto name = args.TakeOptional()) {
    const std::string rate = Digits(args.Take("rate"), kCurrencyRateWidth, "the rate");
    const std::string decimals = Digits(args.Take("decimals"), 1, "the decimals");
    const std::string print = args.Take("print flag (0 or 1)");
    if (print != "0" && print != "1") throw EUsage("the print flag is 0 or 1");
    // A write is 0, N, the name padded to kCurrencyNameWidth, the rate digits, the decimals digit
    // and the print flag.
    text = "0" + n + Padded(*name, kCurrencyNameWidth) + rate + decimals + print;
  }
  args.ExpectEnd();
  // Reads are told apart from writes by the mode character.
  const bool reading = text[0] == '1';
  return RunOnLink(port, [&] {
    TTextBuffer buffer(text);
    TOutcome out = LinkOutcome(RunAsOwner([&] { return TransferCurrency(buffer.Text()); }));
    // A failed transfer or a write reports only its result.
    if (out.result != 0 || !reading) return out;
    // One unused character, then name, rate, decimals and the print flag.
    const size_t rate_at = 1 + kCurrencyNameWidth, decimals_at = rate_at + kCurrencyRateWidth;
    AddField(out, out.Answer(), "name", 1, kCurrencyNameWidth);
    AddField(out, out.Answer(), "rate", rate_at, kCurrencyRateWidth);
    AddField(out, out.Answer(), "decimals", decimals_at, 1);
    AddField(out, out.Answer(), "print decimals", decimals_at + 1, 1);
    return out;
  });
}

// Reads all clerks when given no arguments, or sets clerk N's 3-character password and name; both
// go after the owner login.
int RunClerks(TArgs& args, const std::string& port) {
  // The read text is kRead, then 1, then zeros covering one password and one name.
  std::string text = std::string(kRead) + "1" + std::string(kClerkPasswordWidth + kClerkNameWidth, '0');
  if (const auto n = args.TakeOptional()) {
    const int32_t clerk = ParseInt(*n, 1, kClerks, "the clerk number");
    const std::string password = Utf8ToAnsi(args.Take("password"));
    // The length is checked after conversion to 8-bit text, so it counts the bytes that are sent.
    if (password.size() != kClerkPasswordWidth) throw EUsage("a clerk password has 3 characters");
    // A write is 1, the clerk number, the password, and the name padded to kClerkNameWidth.
    text = "1" + std::to_string(clerk) + password + Padded(args.Take("name"), kClerkNameWidth);
  }
  args.ExpectEnd();
  return RunInOut(port, TransferClerk, text, true, [](TOutcome& out) {
    // The answer carries the passwords in the clear; only the names are printed.
    const std::string answer(out.Answer());
    out.data.clear();
    // Each record is a password followed by a name; only the part after the password is taken, so
    // the passwords never reach the output.
    AddFields(out, answer, "clerk", kClerks, kClerkPasswordWidth + kClerkNameWidth, kClerkNameWidth,
              kClerkPasswordWidth);
  });
}

// Reads or sets one tax-index digit per department; the owner login goes only with a write.
int RunDeptTax(TArgs& args, const std::string& port) {
  const auto taxes = args.TakeOptional();
  args.ExpectEnd();
  // A write is 1 followed by exactly kDepartmentTaxes digits.
  const std::string text = taxes ? "1" + Digits(*taxes, kDepartmentTaxes, "the tax indexes") : kRead;
  return RunInOut(port, TransferDepartmentTax, text, taxes.has_value(),
                  [](TOutcome& out) { AddFields(out, out.Answer(), "department", kDepartmentTaxes, 1, 1); });
}

int RunBarcode(TArgs& args, const std::string& port) {
  // Prefix 20..29 and type 0..36, both sent after the owner login.
  const int32_t prefix = ParseInt(args.Take("prefix"), 20, 29, "the prefix");
  const int32_t type = ParseInt(args.Take("type"), 0, 36, "the type");
  args.ExpectEnd();
  return RunOnLink(port,
                   [&] { return LinkOutcome(RunAsOwner([&] { return SetBarcodeType(prefix, type); })); });
}

int RunDensity(TArgs& args, const std::string& port) {
  // A single digit, sent as text after the owner login.
  const std::string d = Digits(args.Take("density 1..9"), 1, "the density");
  args.ExpectEnd();
  return RunOnLink(port,
                   [&] { return LinkOutcome(RunAsOwner([&] { return SetPrinterDensity(d.c_str()); })); });
}

int RunPrintLine(TArgs& args, const std::string& port) {
  // Converted to 8-bit text; no login is sent before printing.
  const std::string text = Utf8ToAnsi(args.Take("text"));
  args.ExpectEnd();
  return RunOnLink(port, [&] { return LinkOutcome(PrintTextLine(text.c_str())); });
}

}  // namespace

// Registers the parameter subcommands with their usage and help texts.
void AppendParameterSubcommands(std::vector<TSubcommand>& table) {
  table.push_back({"header", "[LINE TEXT]",
                   "Reads the 5 header lines (3), or sets LINE 1..5 after a service login (2).", RunHeader});
  table.push_back({"footer", "[LINE TEXT]",
                   "Reads the 2 footer lines (92) or sets LINE 1..2 (4), after an owner login.", RunFooter});
  table.push_back({"vat", "[R1 R2 R3 R4]",
                   "Reads the tax rates (54) or sets four rates in hundredths of a percent (53).", RunVat});
  table.push_back({"flags", "[FFFFF]", "Reads or sets the five system flags, each 0 or 1 (10).", RunFlags});
  table.push_back({"limits", "[DISCOUNT INCREASE]",
                   "Reads or sets the highest discount and increase, hundredths of a percent (57).",
                   RunLimits});
  table.push_back({"currency", "N [NAME RATE9 DECIMALS PRINT]", "Reads or sets foreign currency 1..6 (58).",
                   RunCurrency});
  table.push_back({"clerks", "[N PASSWORD NAME]",
                   "Reads the four clerks' names (passwords are not shown), or sets clerk 1..4 (50).",
                   RunClerks});
  table.push_back(
      {"dept-tax", "[DDDDDDDD]", "Reads or sets the tax index of departments 1..8 (55).", RunDeptTax});
  table.push_back(
      {"barcode", "PREFIX TYPE", "Assigns barcode type 0..36 to prefix 20..29 (56).", RunBarcode});
  table.push_back({"density", "D", "Sets the print density 1..9 (9).", RunDensity});
  table.push_back({"print-line", "TEXT", "Prints one 32-character line on the receipt (33).", RunPrintLine});
}

}  // namespace orvx::cli
