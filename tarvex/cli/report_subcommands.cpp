// Reports the register prints itself, and the journal module's switch and
// its printed information.
#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/report_commands.h"

namespace orvx::cli {
namespace {

// Maps the report name to its print function; an unknown name is a usage error raised before the
// port is opened.
int RunReport(TArgs& args, const std::string& port) {
  const std::string which = args.Take("report (x, z, clerk or drawer)");
  args.ExpectEnd();
  int32_t (*print)() = which == "x"        ? PrintXReport
                       : which == "z"      ? PrintZReport
                       : which == "clerk"  ? PrintClerkReport
                       : which == "drawer" ? PrintDrawerReport
                                           : nullptr;
  if (print == nullptr) throw EUsage("report must be x, z, clerk or drawer");
  // The chosen function is called once on the link.
  return RunOnLink(port, [&] { return LinkOutcome(print()); });
}

// CODE is optional and is converted to 8-bit text; only open and close send it, while info and
// zinfo ignore it.
int RunJournalModule(TArgs& args, const std::string& port) {
  const std::string what = args.Take("open, close, info or zinfo");
  const std::string code = Utf8ToAnsi(args.TakeOptional().value_or(""));
  args.ExpectEnd();
  // The word is checked before the link is opened, so a wrong word never reaches the register.
  if (what != "open" && what != "close" && what != "info" && what != "zinfo") {
    throw EUsage("journal-module takes open, close, info or zinfo");
  }
  return RunOnLink(port, [&] {
    if (what == "open") return LinkOutcome(OpenJournalModule(code.c_str()));
    if (what == "close") return LinkOutcome(CloseJournalModule(code.c_str()));
    // Only info or zinfo can reach this line, since every other word was refused above.
    return LinkOutcome(what == "info" ? PrintJournalModuleInfo() : PrintJournalZInfo());
  });
}

}  // namespace

// Registers report and journal-module.
void AppendReportSubcommands(std::vector<TSubcommand>& table) {
  table.push_back(
      {"report", "x|z|clerk|drawer", "Prints the X, Z, clerk or drawer report on the register.", RunReport});
  table.push_back({"journal-module", "open|close|info|zinfo [CODE]",
                   "Opens (40) or closes (41) the journal module, or prints its info (46) or Z info (43).",
                   RunJournalModule});
}

}  // namespace orvx::cli
