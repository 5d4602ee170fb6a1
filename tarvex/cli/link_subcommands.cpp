// exec: one raw command on the link, for what no other subcommand covers.
#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"

namespace orvx::cli {
namespace {

// Sends command 0..99 once, with TEXT or the --hex bytes as its data.
int RunExec(TArgs& args, const std::string& port) {
  const auto hex = args.TakeOption("--hex");
  const auto timeout = args.TakeOption("--timeout");
  const int32_t cmd = ParseInt(args.Take("command number"), 0, 99, "the command number");
  const auto text = args.TakeOptional();
  args.ExpectEnd();
  if (hex && text) throw EUsage("give either TEXT or --hex, not both");
  // --timeout here starts at 1 ms rather than 0, and kTimeoutDefault applies when it is absent.
  const uint32_t timeout_ms =
      timeout ? static_cast<uint32_t>(ParseInt(*timeout, 1, 3'600'000, "--timeout")) : kTimeoutDefault;
  std::vector<uint8_t> data;
  if (hex) data = ParseHexBytes(*hex);
  if (text) {
    const std::string ansi = Utf8ToAnsi(*text);
    data.assign(ansi.begin(), ansi.end());
  }
  // ExecCommand gets the data pointer and the byte count; empty data sends a count of 0.
  return RunOnLink(port, [&] {
    return LinkOutcome(RunCommandFunction(
        [&] { return Link.ExecCommand(cmd, data.data(), static_cast<int32_t>(data.size()), timeout_ms); }));
  });
}

}  // namespace

// Registers exec with its usage and help text.
void AppendLinkSubcommands(std::vector<TSubcommand>& table) {
  table.push_back({"exec", "CMD [TEXT] [--hex \"HH HH ...\"] [--timeout MS]",
                   "Sends command CMD (0..99) once with TEXT (converted to Windows-1250) or the given\n"
                   "bytes as data; time-out 12500 ms unless given. Prints the answer data.",
                   RunExec});
}

}  // namespace orvx::cli
