// fiscal: the register's fiscal identity and the switch into fiscal mode,
// which a register can never leave - hence the explicit flag - and the
// summary of fiscal data, which only reads (and prints on request).
#include "platform/codepage.h"
#include "platform/host_locale.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/fiscal_commands.h"
#include "tarvex/commands/fiscal_summary.h"
#include "tarvex/commands/procedures.h"

namespace orvx::cli {
namespace {

// The identity as the wizard's second page would hold it; a VAT payer unless
// told otherwise, as its box starts checked.
TFiscalIdentity SummaryIdentity(TArgs& args) {
  TFiscalIdentity identity;
  identity.ico = Utf8ToUtf16(args.TakeOption("--ico").value_or(""));
  identity.dic = Utf8ToUtf16(args.TakeOption("--dic").value_or(""));
  identity.dkp = Utf8ToUtf16(args.TakeOption("--dkp").value_or(""));
  const std::string payer = args.TakeOption("--payer").value_or("yes");
  if (payer != "yes" && payer != "no") throw EUsage("--payer takes yes or no, not '" + payer + "'");
  identity.vat_payer = payer == "yes";
  return identity;
}

// The register's data with the identity given, as the lines the wizard
// prints; a failed status read is a failure here, not a date of 1899.
int RunSummary(TArgs& args, const std::string& port) {
  const TSummaryTexts texts = SummaryTexts(SummaryIdentity(args));
  const bool print = args.TakeFlag("--print");
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    TOutcome out;
    TFiscalData data;
    int32_t status_failure = 0;
    out.result = ReadFiscalData(data, [&](int32_t code) { status_failure = code; });
    if (out.result == 0) out.result = status_failure;
    if (out.result != 0) return out;
    const char16_t separator = AnsiCharToWide(static_cast<unsigned char>(HostLocale().DecimalSeparator));
    const std::vector<std::u16string> lines = FiscalSummaryLines(data, texts, separator);
    if (print) out.result = PrintLines(lines);
    for (const auto& line : lines) out.extra.push_back(Utf16ToUtf8(line));
    return out;
  });
}

int RunFiscal(TArgs& args, const std::string& port) {
  const bool confirmed = args.TakeFlag("--yes-fiscalize");
  const std::string what = args.Take("company, tax-id, dkp, confirm, enter or summary");
  int32_t kind = 0;
  if (what == "summary") {
    if (confirmed) throw EUsage("fiscal summary changes nothing; it takes no --yes-fiscalize");
    return RunSummary(args, port);
  }
  if (what == "tax-id")
    kind = ParseInt(args.Take("kind (1 VAT payer, 2 otherwise)"), 1, 2, "the kind");
  else if (what != "company" && what != "dkp" && what != "confirm" && what != "enter") {
    throw EUsage("fiscal takes company, tax-id, dkp, confirm, enter or summary");
  }
  const std::string value = Utf8ToAnsi(args.Take("value"));
  args.ExpectEnd();
  if (!confirmed) {
    throw EUsage("fiscal " + what + " changes the register for good; add --yes-fiscalize to go ahead");
  }
  return RunOnLink(port, [&] {
    return LinkOutcome(RunAsService([&] {
      const char* v = value.c_str();
      if (what == "company") return SetCompanyNumber(v);
      if (what == "tax-id") return SetTaxId(kind, v);
      if (what == "dkp") return SetIdCode(v);
      if (what == "confirm") return ConfirmNumber(v);
      return EnterFiscalMode(v);
    }));
  });
}

}  // namespace

void AppendFiscalSubcommands(std::vector<TSubcommand>& table) {
  table.push_back(
      {"fiscal",
       "company ICO | tax-id KIND ID | dkp CODE | confirm CODE | enter CODE --yes-fiscalize\n"
       "  fiscal summary [--ico TEXT] [--dic TEXT] [--payer yes|no] [--dkp TEXT] [--print]",
       "Fiscal identity (14..17) and entering fiscal mode (18), after a service login. A register\n"
       "cannot leave fiscal mode, so each needs --yes-fiscalize. summary reads the register's\n"
       "clock, tax rates, department tax indexes, header and footer and prints the 53 lines of\n"
       "the summary of fiscal data with the identity given (IC DPH gets 'SK' unless --payer no);\n"
       "--print also prints them on the register (33). It changes nothing in the register.",
       RunFiscal});
}

}  // namespace orvx::cli
