// status and identify: the register's state as the hardware and software
// reports show it, and what the desktop program concludes from it when it
// connects.
#include "platform/codepage.h"
#include "platform/host_locale.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/data/program_state.h"

namespace orvx::cli {
namespace {

// Converts each UTF-16 report line to UTF-8 and appends it to the outcome's extra lines, keeping
// their order.
void AddReport(TOutcome& out, const std::vector<std::u16string>& lines) {
  for (const auto& line : lines) out.extra.push_back(Utf16ToUtf8(line));
}

const char* YesNo(bool yes) {
  return yes ? "yes" : "no";
}

// The software status is read only when the hardware status read returned 0. The first non-zero
// result becomes the whole outcome, with no report lines. Otherwise the two reports are printed
// with one empty line between them.
int RunStatus(TArgs& args, const std::string& port) {
  args.ExpectEnd();
  return RunOnLink(port, [] {
    THWStatus hw;
    TSWStatus sw;
    TOutcome out;
    out.result = ReadHWStatus(hw);
    if (out.result == 0) out.result = ReadSWStatus(sw);
    if (out.result != 0) return out;
    AddReport(out, HWStatusReportLines(hw));
    out.extra.push_back("");
    // The locale's separator is a single narrow char. It is cast to unsigned char first, so a byte
    // above 127 is not sign-extended before AnsiCharToWide maps it through the code page.
    const char16_t separator = AnsiCharToWide(static_cast<unsigned char>(HostLocale().DecimalSeparator));
    AddReport(out, SWStatusReportLines(sw, separator));
    return out;
  });
}

int RunIdentify(TArgs& args, const std::string& port) {
  args.ExpectEnd();
  return RunOnLink(port, [] {
    // The int32_t callback discards whatever it is given, so nothing extra is shown while
    // identifying.
    const TRegisterIdentity id = IdentifyRegister([](int32_t) {});
    TOutcome out;
    out.result = id.FirstFailure();
    if (out.result != 0) return out;
    out.extra.push_back(std::string("connected: ") + YesNo(id.Answered()));
    // Firmware, clock, model and fiscal state are printed only when the register answered. The
    // extended-firmware line is always printed, and the last update whenever it is present.
    if (id.Answered()) {
      out.extra.push_back("firmware: " + Utf16ToUtf8(id.sw.FM_SW_ver));
      out.extra.push_back("clock: " + FormatCivil("dd.MM.yyyy HH:mm:ss", DecodeDateTime(id.sw.FM_DateTime)));
      // Any model other than kModelOrv is printed as "default".
      out.extra.push_back(std::string("model: ") + (id.Model() == kModelOrv ? "orv" : "default"));
      out.extra.push_back(std::string("fiscalised: ") + YesNo(id.Fiscalised()));
    }
    out.extra.push_back(std::string("extended firmware: ") + YesNo(id.ExtendedFirmware()));
    if (id.last_update) out.extra.push_back("last update: " + FormatCivil("dd.MM.yyyy", *id.last_update));
    return out;
  });
}

}  // namespace

// Both subcommands have an empty synopsis, and their run functions call ExpectEnd, so any word
// after the name is refused.
void AppendStatusSubcommands(std::vector<TSubcommand>& table) {
  table.push_back(
      {"status", "", "Reads the hardware and software status (85, 86) and prints both reports.", RunStatus});
  table.push_back({"identify", "",
                   "What the desktop program learns when it connects: firmware, clock, model, fiscal\n"
                   "state (86, 85), and the last update with the firmware judged by it (96).",
                   RunIdentify});
}

}  // namespace orvx::cli
