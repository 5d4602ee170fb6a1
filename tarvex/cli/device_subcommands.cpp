// status, reports, clock, parameters, fiscal identity, PLU and department
// blocks, journal and display: the command set from a shell. Each
// subcommand sends the logins the desktop program sends before the same
// commands, so a script sees the register behave as it does for the program.
#include <clocale>
#include <cstring>
#include <stdexcept>

#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/block_commands.h"
#include "tarvex/commands/clock_commands.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/commands/fiscal_commands.h"
#include "tarvex/commands/journal_commands.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/parameter_commands.h"
#include "tarvex/commands/report_commands.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/number_text.h"

namespace orvx::cli {
namespace {

// Only RunClock checks this value. When the default-model service login returns it, the refusal is
// cleared and reported as success with an information line, and the clock is left unchanged.
constexpr int32_t kRefusedServicePassword = 29;

// Arguments arrive as UTF-8; the commands take 8-bit text.
std::string Ansi(const std::string& utf8) { return Utf8ToAnsi(utf8); }
// Turns 8-bit answer text from the register back into UTF-8 before it is added to the output
// lines.
std::string Readable(std::string_view ansi) { return AnsiToUtf8(ansi); }

// Copies exactly n bytes from the transfer buffer, zero bytes included, so fixed-length answers
// keep their padding; AnswerText below instead stops at the first zero byte.
std::string Answer(size_t n) { return std::string(reinterpret_cast<const char*>(TransferBuffer), n); }
std::string AnswerText() { return reinterpret_cast<const char*>(TransferBuffer); }

// Clears the whole buffer first so every byte after the request is zero, and copies at most
// kTransferBufferSize - 1 bytes so a terminating zero always remains; longer text is cut without
// an error.
void PutText(const std::string& ansi) {
  ClearTransferBuffer();
  std::memcpy(TransferBuffer, ansi.data(), std::min(ansi.size(), kTransferBufferSize - 1));
}

// A char view of the same shared buffer that PutText fills and Answer reads, for the transfer
// functions that take char*.
char* Buffer() { return reinterpret_cast<char*>(TransferBuffer); }

// Both logins use the built-in default passwords; the owner password is converted from Unicode to
// 8-bit text first. The owner login guards most parameter commands here, and the service login
// guards the default-model clock, header writes and the fiscal commands.
int32_t OwnerLoginDefault() { return OwnerLogin(UnicodeToAnsi(DefaultPModePassword).c_str()); }
int32_t ServiceLoginDefault() { return ServiceLogin(DefaultServicePassword.c_str()); }

// Returns the text unchanged only when it has exactly width characters and all are digits; for
// example the rate 12345678 with width 9 fails on length. The length is counted in UTF-8 bytes, so
// any non-ASCII character changes the count.
std::string Digits(const std::string& text, size_t width, const char* what) {
  if (text.size() != width || !IsDigits(Utf8ToUtf16(text))) {
    throw EUsage(std::string(what) + " must be " + std::to_string(width) + " digits, not '" + text + "'");
  }
  return text;
}

// Renders v as a four-character zero-padded field, a width that every caller's 0..9999 range fits;
// for example 5 gives 0005.
std::string Pad4(int32_t v) { return Utf16ToUtf8(ZeroPadded(v, 4)); }

// ---- status ---------------------------------------------------------------

void AddReport(TOutcome& out, const std::u16string& report) {
  std::string text = Utf16ToUtf8(report);
  // Because the loop runs while pos <= size, a trailing CR or an empty report still yields one
  // empty line: A, CR, B, CR gives the lines A, B and an empty one.
  for (size_t pos = 0, cr; pos <= text.size(); pos = cr + 1) {
    cr = text.find('\r', pos);
    if (cr == std::string::npos) cr = text.size();
    out.extra.push_back(text.substr(pos, cr - pos));
  }
}

// Takes no arguments. It always adds both reports once the link runs, even after a failure, and
// the first error code reported becomes the result.
int RunStatus(TArgs& args, int32_t port) {
  args.ExpectEnd();
  return RunOnLink(port, [] {
    TOutcome out;
    // The status functions show their own errors (on stderr here); the
    // first one is the result.
    TDeviceErrorReporter previous;
    // The hook keeps only the first non-zero code and still forwards every error to the earlier
    // reporter so the message is shown. previous is captured by reference and already holds the
    // old reporter by the time any error arrives.
    previous = SetDeviceErrorReporter([&](int32_t code, const std::u16string& text) {
      if (out.result == 0) out.result = code;
      previous(code, text);
    });
    THWStatus hw;
    TSWStatus sw;
    // An exception from either read becomes result -1 with its message in LastErrorText; the
    // reports are still built from whatever the two structures hold.
    try {
      GetHWStatus(hw);
      GetSWStatus(sw);
    } catch (const std::exception& e) {
      LastErrorText = e.what();
      out.result = -1;
    }
    // Restored right after the reads, on both the success and the exception path, so nothing later
    // is routed through the hook that refers to this stack frame.
    SetDeviceErrorReporter(previous);
    // Adopts the environment's numeric locale, which stays set for the process. The software
    // report uses a comma only when that locale's decimal point is a comma, and a period
    // otherwise.
    std::setlocale(LC_NUMERIC, "");
    const char* point = std::localeconv()->decimal_point;
    const char16_t separator = point != nullptr && *point == ',' ? u',' : u'.';
    AddReport(out, HWStatusReport(hw));
    // An empty line separates the hardware report from the software report.
    out.extra.push_back("");
    AddReport(out, SWStatusReport(sw, separator));
    return out;
  });
}

// ---- reports, journal module, display, print line --------------------------

int RunReport(TArgs& args, int32_t port) {
  const std::string which = args.Take("report (x, z, clerk or drawer)");
  args.ExpectEnd();
  // The report name is mapped to its print function before the link is opened, so an unknown name
  // fails as a usage error without touching the register.
  int32_t (*print)() = which == "x"       ? PrintXReport
                       : which == "z"     ? PrintZReport
                       : which == "clerk" ? PrintClerkReport
                       : which == "drawer" ? PrintDrawerReport
                                           : nullptr;
  if (print == nullptr) throw EUsage("report must be x, z, clerk or drawer");
  return RunOnLink(port, [&] { return LinkOutcome(print()); });
}

int RunJournalModule(TArgs& args, int32_t port) {
  const std::string what = args.Take("open, close, info or zinfo");
  // The code is optional and is empty when absent; only open and close pass it on, while info and
  // zinfo ignore it.
  const std::string code = Ansi(args.TakeOptional().value_or(""));
  args.ExpectEnd();
  // Validated before RunOnLink, so a wrong word never opens the port.
  if (what != "open" && what != "close" && what != "info" && what != "zinfo") {
    throw EUsage("journal-module takes open, close, info or zinfo");
  }
  return RunOnLink(port, [&] {
    if (what == "open") return LinkOutcome(OpenJournalModule(code.c_str()));
    if (what == "close") return LinkOutcome(CloseJournalModule(code.c_str()));
    return LinkOutcome(what == "info" ? PrintJournalModuleInfo() : PrintJournalZInfo());
  });
}

int RunPrintLine(TArgs& args, int32_t port) {
  // The line is converted to 8-bit text; no length is checked here.
  const std::string text = Ansi(args.Take("text"));
  args.ExpectEnd();
  return RunOnLink(port, [&] { return LinkOutcome(PrintTextLine(text.c_str())); });
}

int RunDisplay(TArgs& args, int32_t port) {
  const std::string first = args.Take("number, or text MODE LINE TEXT");
  if (first == "text") {
    const int32_t mode = ParseInt(args.Take("mode"), 0, 2, "the mode");
    const int32_t line = ParseInt(args.Take("line"), 0, 9, "the line");
    const std::string text = Ansi(args.Take("text"));
    args.ExpectEnd();
    return RunOnLink(port, [&] { return LinkOutcome(DisplayText(mode, line, text.c_str())); });
  }
  const int32_t n = ParseInt(first, INT32_MIN, INT32_MAX, "the display number");
  args.ExpectEnd();
  return RunOnLink(port, [&] { return LinkOutcome(DisplayControl(n)); });
}

// ---- clock -------------------------------------------------------------------

// The model decides how the clock is set: --model, else the hardware status.
int32_t ResolveModel(const std::optional<std::string>& given, bool& orv) {
  // A given --model decides without any register traffic. After the option check in RunClock only
  // orv or default can reach here, and default leaves orv false.
  if (given) {
    orv = *given == "orv";
    return 0;
  }
  // Otherwise the hardware status is read through the shared transfer buffer, which is cleared
  // first. The model is ORV only when its Device field is exactly ORV; a failed read returns its
  // code with orv untouched.
  ClearTransferBuffer();
  const int32_t r = ReadHardwareStatus(TransferBuffer);
  if (r != 0) return r;
  THWStatus hw;
  ParseHWStatus(TransferBufferToText(0), hw);
  orv = hw.Device == u"ORV";
  return 0;
}

// Shared by date and time. An omitted value becomes the empty string and is still passed to the
// set functions.
int RunClock(TArgs& args, int32_t port, bool date) {
  const auto model = args.TakeOption("--model");
  if (model && *model != "orv" && *model != "default") throw EUsage("--model takes orv or default");
  const std::string text = Ansi(args.TakeOptional().value_or(""));
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    bool orv = false;
    TOutcome out;
    out.result = ResolveModel(model, orv);
    if (out.result != 0) return out;
    // The chosen model is echoed as an output line before anything is set.
    out.extra.push_back(std::string("model: ") + (orv ? "orv" : "default"));
    if (orv) {
      // ORV model: no login at all; the OrToday and OrNow variants receive the text as given,
      // including when it is empty.
      out.result = date ? SetDateOrToday(text.c_str()) : SetTimeOrNow(text.c_str());
      return out;
    }
    // The default model needs the service login before SetDate or SetTime.
    out.result = ServiceLoginDefault();
    // A refused service password is not a failure here: the pending device error is cleared, the
    // result becomes 0 and an information line is added, but the clock is not set.
    if (out.result == kRefusedServicePassword) {
      ClearDeviceError();
      out.result = 0;
      out.extra.push_back("info: !!!  Pre zmenu dátumu a času kontaktujte svoje Servisné stredisko !!!");
      return out;
    }
    // Any other non-zero login result is returned unchanged and nothing is set.
    if (out.result == 0) out.result = date ? SetDate(text.c_str()) : SetTime(text.c_str());
    return out;
  });
}

int RunDate(TArgs& args, int32_t port) { return RunClock(args, port, true); }
int RunTime(TArgs& args, int32_t port) { return RunClock(args, port, false); }

// ---- parameters --------------------------------------------------------------

// Runs `body` after the login the desktop program sends first.
template <typename Body>
TOutcome AfterLogin(int32_t (*login)(), Body&& body) {
  // Runs body only when login returns 0; otherwise the outcome carries the login's code and body
  // never runs. Body must itself return a TOutcome.
  const int32_t r = login();
  return r != 0 ? LinkOutcome(r) : body();
}

void AddLines(TOutcome& out, const std::string& answer, size_t width, const char* label) {
  // Cuts the answer into width-sized pieces numbered from 1, and the last piece may be shorter;
  // for example 70 characters with width 32 give lines of 32, 32 and 6.
  for (size_t i = 0; i * width < answer.size(); ++i) {
    out.extra.push_back(std::string(label) + " " + std::to_string(i + 1) + ": " +
                        Readable(answer.substr(i * width, width)));
  }
}

int RunHeaderFooter(TArgs& args, int32_t port, bool header) {
  // With no line number the subcommand reads: the header without a login, the footer after the
  // owner login.
  const auto line = args.TakeOptional();
  if (!line) {
    return RunOnLink(port, [&] {
      auto read = [&] {
        ClearTransferBuffer();
        TOutcome out = LinkOutcome(header ? ReadHeader(TransferBuffer) : ReadFooter(TransferBuffer));
        // The length of the answer taken from the buffer is the size of out.data, and each 32
        // characters of it form one line.
        if (out.result == 0) AddLines(out, Answer(out.data.size()), 32, "line");
        return out;
      };
      return header ? read() : AfterLogin(OwnerLoginDefault, read);
    });
  }
  const int32_t n = ParseInt(*line, 1, header ? 5 : 2, "the line number");
  const std::string text = Ansi(args.TakeOptional().value_or(""));
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    if (header) return AfterLogin(ServiceLoginDefault, [&] { return LinkOutcome(SetHeaderLine(n, text.c_str())); });
    return AfterLogin(OwnerLoginDefault, [&] { return LinkOutcome(SetFooterLine(n, text.c_str())); });
  });
}

int RunHeader(TArgs& args, int32_t port) { return RunHeaderFooter(args, port, true); }
int RunFooter(TArgs& args, int32_t port) { return RunHeaderFooter(args, port, false); }

int RunVat(TArgs& args, int32_t port) {
  std::string rates;
  // Takes either no rates or exactly four. A missing first rate means read, a gap after it is a
  // usage error, and ExpectEnd rejects a fifth. Each rate becomes four digits, so 2000 1000 0 0
  // gives 2000100000000000.
  for (int i = 0; i < 4; ++i) {
    const auto r = args.TakeOptional();
    if (!r && i == 0) break;
    if (!r) throw EUsage("give four rates or none");
    rates += Pad4(ParseInt(*r, 0, 9999, "a rate (hundredths of a percent)"));
  }
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    // Both reading and writing run after the owner login; on a read the answer is split into
    // 4-character rates.
    return AfterLogin(OwnerLoginDefault, [&] {
      if (!rates.empty()) return LinkOutcome(SetTaxRates(rates.c_str()));
      ClearTransferBuffer();
      TOutcome out = LinkOutcome(ReadTaxRates(TransferBuffer));
      if (out.result == 0) AddLines(out, Answer(out.data.size()), 4, "rate");
      return out;
    });
  });
}

// One in/out function: a read text or a write text, after the owner login
// when `login` says so; `show` adds the readable lines of a read.
int RunInOut(int32_t port, int32_t (*transfer)(char*), const std::string& text, bool login,
             void (*show)(TOutcome&, const std::string&)) {
  // The request text is placed in the buffer only after a successful login, and the transfer
  // function reads it and answers in the same buffer. show runs only on success with a non-empty
  // answer, and it sees the text up to its first zero byte.
  return RunOnLink(port, [&] {
    auto body = [&] {
      PutText(text);
      TOutcome out = LinkOutcome(transfer(Buffer()));
      if (out.result == 0 && show != nullptr && !out.data.empty()) show(out, AnswerText());
      return out;
    };
    return login ? AfterLogin(OwnerLoginDefault, body) : body();
  });
}

int RunFlags(TArgs& args, int32_t port) {
  const auto flags = args.TakeOptional();
  args.ExpectEnd();
  // The request 0 on its own reads. A write is 1, then the five flags, then the fixed suffix 100,
  // so 10110 gives 110110100. The owner login comes first either way.
  std::string text = "0";
  if (flags) {
    if (flags->size() != 5 || flags->find_first_not_of("01") != std::string::npos) {
      throw EUsage("flags are five characters 0 or 1");
    }
    text = "1" + *flags + "100";
  }
  return RunInOut(port, TransferSystemFlags, text, true, [](TOutcome& out, const std::string& a) {
    // The first five answer characters are the flags, one output line each.
    for (size_t i = 0; i < 5 && i < a.size(); ++i) out.extra.push_back("flag " + std::to_string(i + 1) + ": " + a[i]);
  });
}

int RunLimits(TArgs& args, int32_t port) {
  const auto discount = args.TakeOptional();
  std::string text = "0";
  // A discount requires the increase after it. Both become four digits after a leading 1, so 500
  // and 1000 give 105001000.
  if (discount) {
    text = "1" + Pad4(ParseInt(*discount, 0, 9999, "the discount (hundredths of a percent)")) +
           Pad4(ParseInt(args.Take("increase"), 0, 9999, "the increase (hundredths of a percent)"));
  }
  args.ExpectEnd();
  // The desktop program reads the limits without a login but writes after one.
  return RunInOut(port, TransferLimits, text, discount.has_value(), [](TOutcome& out, const std::string& a) {
    // The increase line appears only when the answer holds at least eight characters.
    out.extra.push_back("discount: " + a.substr(0, 4));
    if (a.size() >= 8) out.extra.push_back("increase: " + a.substr(4, 4));
  });
}

int RunCurrency(TArgs& args, int32_t port) {
  const std::string n = std::to_string(ParseInt(args.Take("currency number"), 1, 6, "the currency number"));
  // The leading digit here is reversed against flags and limits. A read is 1, the currency digit
  // and 21 zeros. A write is 0, the digit, the name padded to 10 with spaces, 9 rate digits, 1
  // decimals digit and the 0/1 print flag.
  std::string text = "1" + n + std::string(21, '0');
  if (const auto name = args.TakeOptional()) {
    const std::string rate = Digits(args.Take("rate"), 9, "the rate");
    const std::string decimals = Digits(args.Take("decimals"), 1, "the decimals");
    const std::string print = args.Take("print flag (0 or 1)");
    if (print != "0" && print != "1") throw EUsage("the print flag is 0 or 1");
    text = "0" + n + Utf16ToAnsi(PadText(Utf8ToUtf16(*name), 10, u' ')) + rate + decimals + print;
  }
  args.ExpectEnd();
  return RunInOut(port, TransferCurrency, text, true, [](TOutcome& out, const std::string& a) {
    out.extra.push_back("name: " + Readable(a.substr(1, 10)));
    // The answer fields sit at offsets 1 (name, 10 characters), 11 (rate, 9), 20 and 21. Those
    // later starts are clamped to the answer size, so a short answer gives empty fields instead of
    // throwing.
    out.extra.push_back("rate: " + a.substr(std::min<size_t>(11, a.size()), 9));
    out.extra.push_back("decimals: " + a.substr(std::min<size_t>(20, a.size()), 1));
    out.extra.push_back("print decimals: " + a.substr(std::min<size_t>(21, a.size()), 1));
  });
}

int RunClerks(TArgs& args, int32_t port) {
  // Reading sends 01 and 13 zeros. Writing sends 1, the clerk digit, the 3-byte password (counted
  // after 8-bit conversion) and the name padded to 10, which makes 15 characters when the name
  // fits.
  std::string text = "01" + std::string(13, '0');
  if (const auto n = args.TakeOptional()) {
    const int32_t clerk = ParseInt(*n, 1, 4, "the clerk number");
    const std::string password = Ansi(args.Take("password"));
    if (password.size() != 3) throw EUsage("a clerk password has 3 characters");
    const std::string name = Utf16ToAnsi(PadText(Utf8ToUtf16(args.Take("name")), 10, u' '));
    text = "1" + std::to_string(clerk) + password + name;
  }
  args.ExpectEnd();
  return RunInOut(port, TransferClerk, text, true, [](TOutcome& out, const std::string& a) {
    // The answer carries the passwords in the clear; they are not printed.
    out.data.clear();
    // Only whole 13-character records are shown, with the name taken at offset 3 of each; 52
    // characters give clerks 1 to 4.
    for (size_t i = 0; (i + 1) * 13 <= a.size(); ++i) {
      out.extra.push_back("clerk " + std::to_string(i + 1) + ": " + Readable(a.substr(i * 13 + 3, 10)));
    }
  });
}

int RunDeptTax(TArgs& args, int32_t port) {
  const auto taxes = args.TakeOptional();
  args.ExpectEnd();
  // A write sends 1 and eight digits, one per department; a read sends 0 and eight zeros. Only the
  // write goes after the owner login.
  const std::string text = taxes ? "1" + Digits(*taxes, 8, "the tax indexes") : "0" + std::string(8, '0');
  return RunInOut(port, TransferDepartmentTax, text, taxes.has_value(), [](TOutcome& out, const std::string& a) {
    for (size_t i = 0; i < a.size() && i < 8; ++i) {
      out.extra.push_back("department " + std::to_string(i + 1) + ": " + a[i]);
    }
  });
}

int RunBarcode(TArgs& args, int32_t port) {
  // The prefix and type ranges are checked locally before the port is opened; the owner login
  // precedes SetBarcodeType.
  const int32_t prefix = ParseInt(args.Take("prefix"), 20, 29, "the prefix");
  const int32_t type = ParseInt(args.Take("type"), 0, 36, "the type");
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    return AfterLogin(OwnerLoginDefault, [&] { return LinkOutcome(SetBarcodeType(prefix, type)); });
  });
}

int RunDensity(TArgs& args, int32_t port) {
  // Exactly one digit character is required, and the owner login precedes the write.
  const std::string d = Digits(args.Take("density 1..9"), 1, "the density");
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    return AfterLogin(OwnerLoginDefault, [&] { return LinkOutcome(SetPrinterDensity(d.c_str())); });
  });
}

// ---- fiscal identity -----------------------------------------------------------

int RunFiscal(TArgs& args, int32_t port) {
  // All words are parsed and checked before the confirmation test, so usage errors come first, and
  // without --yes-fiscalize nothing reaches the register. Only tax-id reads a kind, which must be
  // 1 or 2.
  const bool confirmed = args.TakeFlag("--yes-fiscalize");
  const std::string what = args.Take("company, tax-id, dkp, confirm or enter");
  int32_t kind = 0;
  if (what == "tax-id") kind = ParseInt(args.Take("kind (1 VAT payer, 2 otherwise)"), 1, 2, "the kind");
  else if (what != "company" && what != "dkp" && what != "confirm" && what != "enter") {
    throw EUsage("fiscal takes company, tax-id, dkp, confirm or enter");
  }
  const std::string value = Ansi(args.Take("value"));
  args.ExpectEnd();
  if (!confirmed) {
    throw EUsage("fiscal " + what + " changes the register for good; add --yes-fiscalize to go ahead");
  }
  return RunOnLink(port, [&] {
    // Every fiscal action runs after the service login.
    return AfterLogin(ServiceLoginDefault, [&] {
      const char* v = value.c_str();
      if (what == "company") return LinkOutcome(SetCompanyNumber(v));
      if (what == "tax-id") return LinkOutcome(SetTaxId(kind, v));
      if (what == "dkp") return LinkOutcome(SetIdCode(v));
      if (what == "confirm") return LinkOutcome(ConfirmNumber(v));
      return LinkOutcome(EnterFiscalMode(v));
    });
  });
}

// ---- PLU and department blocks ----------------------------------------------------

std::string Records(TArgs& args, size_t width) {
  // Takes exactly eight arguments, each width 8-bit characters long after conversion, and joins
  // them; widths 51 and 40 give 408 and 320 characters.
  std::string records;
  for (int i = 0; i < 8; ++i) {
    const std::string r = Utf16ToAnsi(Utf8ToUtf16(args.Take("8 records")));
    if (r.size() != width) {
      throw EUsage("record " + std::to_string(i + 1) + " must have " + std::to_string(width) + " characters, not " +
                   std::to_string(r.size()));
    }
    records += r;
  }
  return records;
}

void AddRecords(TOutcome& out, const std::string& records, size_t width) {
  // Numbers only whole records, from 1; a trailing partial record is dropped.
  for (size_t i = 0; (i + 1) * width <= records.size(); ++i) {
    out.extra.push_back("record " + std::to_string(i + 1) + ": " + Readable(records.substr(i * width, width)));
  }
}

int RunPluBlock(TArgs& args, int32_t port) {
  const std::string dir = args.Take("read or write");
  if (dir != "read" && dir != "write") throw EUsage("plu-block takes read or write");
  const std::string block = Pad4(ParseInt(args.Take("block number"), 0, 9999, "the block number"));
  // Both directions send 413 characters: the direction digit, the block number as four digits,
  // then either 408 zeros to read or the eight 51-character records to write. No login is sent.
  const std::string text = dir == "read" ? "0" + block + std::string(408, '0') : "1" + block + Records(args, 51);
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    PutText(text);
    TOutcome out = LinkOutcome(TransferPluBlock(Buffer()));
    if (out.result == 0 && dir == "read") {
      // The read answer is taken at a fixed 413 bytes, zero bytes included; characters 1..4 hold
      // the block number and the records start at offset 5.
      const std::string answer = Answer(413);
      out.extra.push_back("block: " + answer.substr(1, 4));
      AddRecords(out, answer.substr(5), 51);
    }
    return out;
  });
}

int RunDeptBlock(TArgs& args, int32_t port) {
  const std::string dir = args.Take("read or write");
  if (dir != "read" && dir != "write") throw EUsage("dept-block takes read or write");
  // A read sends 0 and 320 zeros, a write sends 1 and the eight 40-character records. The answer's
  // records start at offset 0, with no prefix as in the PLU block.
  const std::string text = dir == "read" ? "0" + std::string(320, '0') : "1" + Records(args, 40);
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    PutText(text);
    TOutcome out = LinkOutcome(TransferDepartments(Buffer()));
    if (out.result == 0 && dir == "read") AddRecords(out, Answer(320), 40);
    return out;
  });
}

// ---- journal block --------------------------------------------------------------

int RunJournalBlock(TArgs& args, int32_t port) {
  // The four required words and the optional range go to the register unchecked; on success only
  // the block count is added to the output.
  const std::string mode = args.Take("mode (A, N or T)");
  const std::string kind = args.Take("range kind (A, D, R or S)");
  const std::string start = args.Take("start flag (0 or 1)");
  const std::string subtype = args.Take("document type (0..4)");
  const std::string range = args.TakeOptional().value_or("");
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    // The block lands in a zeroed local buffer of transfer-buffer size, not in the shared one.
    uint8_t block[kTransferBufferSize] = {};
    int32_t count = 0;
    TOutcome out = LinkOutcome(ReadJournalBlock(mode.c_str(), kind.c_str(), start.c_str(), count, block,
                                                subtype.c_str(), range.c_str()));
    if (out.result == 0) out.extra.push_back("count: " + std::to_string(count));
    return out;
  });
}

}  // namespace

// Registers each device subcommand as a name, usage, help text and handler, in the order listed.
void AppendDeviceSubcommands(std::vector<TSubcommand>& table) {
  table.push_back({"status", "", "Reads the hardware and software status (85, 86) and prints both reports.", RunStatus});
  table.push_back({"report", "x|z|clerk|drawer", "Prints the X, Z, clerk or drawer report on the register.", RunReport});
  table.push_back({"date", "[DDMMYYYY] [--model orv|default]",
                   "Sets the register's date: service login and command 8 on the default model; on the ORV\n"
                   "model no login, and today's date when none is given. The model comes from the hardware\n"
                   "status unless --model is given.",
                   RunDate});
  table.push_back({"time", "[HHMMSS] [--model orv|default]", "Sets the register's time (command 7), as date does.",
                   RunTime});
  table.push_back({"header", "[LINE TEXT]", "Reads the 5 header lines (3), or sets LINE 1..5 after a service login (2).",
                   RunHeader});
  table.push_back({"footer", "[LINE TEXT]", "Reads the 2 footer lines (92) or sets LINE 1..2 (4), after an owner login.",
                   RunFooter});
  table.push_back({"vat", "[R1 R2 R3 R4]",
                   "Reads the tax rates (54) or sets four rates in hundredths of a percent (53).", RunVat});
  table.push_back({"flags", "[FFFFF]", "Reads or sets the five system flags, each 0 or 1 (10).", RunFlags});
  table.push_back({"limits", "[DISCOUNT INCREASE]",
                   "Reads or sets the highest discount and increase, hundredths of a percent (57).", RunLimits});
  table.push_back({"currency", "N [NAME RATE9 DECIMALS PRINT]", "Reads or sets foreign currency 1..6 (58).",
                   RunCurrency});
  table.push_back({"clerks", "[N PASSWORD NAME]", "Reads the four clerks' names (passwords are not shown), or sets clerk 1..4 (50).", RunClerks});
  table.push_back({"dept-tax", "[DDDDDDDD]", "Reads or sets the tax index of departments 1..8 (55).", RunDeptTax});
  table.push_back({"barcode", "PREFIX TYPE", "Assigns barcode type 0..36 to prefix 20..29 (56).", RunBarcode});
  table.push_back({"density", "D", "Sets the print density 1..9 (9).", RunDensity});
  table.push_back({"fiscal", "company ICO | tax-id KIND ID | dkp CODE | confirm CODE | enter CODE --yes-fiscalize",
                   "Fiscal identity (14..17) and entering fiscal mode (18), after a service login. A register\n"
                   "cannot leave fiscal mode, so each needs --yes-fiscalize.",
                   RunFiscal});
  table.push_back({"plu-block", "read N | write N REC1 .. REC8",
                   "Reads or writes PLU block N (PLUs 8N+1..8N+8, command 59); records are the 51-character\n"
                   "texts (code 14, name 16, price 10, department 1, stock 10); all spaces is an empty slot.",
                   RunPluBlock});
  table.push_back({"dept-block", "read | write REC1 .. REC8",
                   "Reads or writes the 8 departments (49); records are the 40-character texts (name 18,\n"
                   "tax 1, single item 1, price 10, limit 10).",
                   RunDeptBlock});
  table.push_back({"journal-block", "MODE KIND START SUBTYPE [RANGE]",
                   "One journal block request (95); prints the block and its count (negative for the last).",
                   RunJournalBlock});
  table.push_back({"journal-module", "open|close|info|zinfo [CODE]",
                   "Opens (40) or closes (41) the journal module, or prints its info (46) or Z info (43).",
                   RunJournalModule});
  table.push_back({"print-line", "TEXT", "Prints one 32-character line on the receipt (33).", RunPrintLine});
  table.push_back({"display", "N | text MODE LINE TEXT", "Display control 1..6 (30, 31, 32) or a display line (32).",
                   RunDisplay});
}

}  // namespace orvx::cli
