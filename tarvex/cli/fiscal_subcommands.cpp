// fiscal: the register's fiscal identity and the switch into fiscal mode,
// which a register can never leave - hence the explicit flag.
#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/fiscal_commands.h"
#include "tarvex/commands/procedures.h"

namespace orvx::cli {
namespace {

int RunFiscal(TArgs& args, const std::string& port) {
  const bool confirmed = args.TakeFlag("--yes-fiscalize");
  const std::string what = args.Take("company, tax-id, dkp, confirm or enter");
  int32_t kind = 0;
  if (what == "tax-id")
    kind = ParseInt(args.Take("kind (1 VAT payer, 2 otherwise)"), 1, 2, "the kind");
  else if (what != "company" && what != "dkp" && what != "confirm" && what != "enter") {
    throw EUsage("fiscal takes company, tax-id, dkp, confirm or enter");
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
      {"fiscal", "company ICO | tax-id KIND ID | dkp CODE | confirm CODE | enter CODE --yes-fiscalize",
       "Fiscal identity (14..17) and entering fiscal mode (18), after a service login. A register\n"
       "cannot leave fiscal mode, so each needs --yes-fiscalize.",
       RunFiscal});
}

}  // namespace orvx::cli
