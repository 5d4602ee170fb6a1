// exec, logins, lastupdate and clear-error.
#include <cstdio>

#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/date_time.h"

namespace orvx::cli {
namespace {

constexpr int32_t kDefaultExecTimeout = 12500;

int RunExec(TArgs& args, int32_t port) {
  const auto hex = args.TakeOption("--hex");
  const auto timeout = args.TakeOption("--timeout");
  const int32_t cmd = ParseInt(args.Take("command number"), 0, 99, "the command number");
  const auto text = args.TakeOptional();
  args.ExpectEnd();
  if (hex && text) throw EUsage("give either TEXT or --hex, not both");
  const uint32_t timeout_ms =
      timeout ? static_cast<uint32_t>(ParseInt(*timeout, 1, 3'600'000, "--timeout")) : kDefaultExecTimeout;
  std::vector<uint8_t> data;
  if (hex) data = ParseHexBytes(*hex);
  if (text) {
    const std::string ansi = Utf8ToAnsi(*text);
    data.assign(ansi.begin(), ansi.end());
  }
  return RunOnLink(port, [&] {
    const int32_t result = RunCommandFunction([&] {
      return Link.ExecCommand(cmd, data.data(), static_cast<int32_t>(data.size()), timeout_ms);
    });
    return LinkOutcome(result);
  });
}

// Passwords come from the command line as UTF-8; commands take 8-bit text.
std::string PasswordArg(TArgs& args) { return Utf8ToAnsi(args.TakeOptional().value_or("")); }

int RunLogin(TArgs& args, int32_t port) {
  const std::string who = args.Take("login kind (service, owner or clerk)");
  int32_t clerk = 0;
  if (who == "clerk") clerk = ParseInt(args.Take("clerk number"), INT32_MIN, INT32_MAX, "the clerk number");
  else if (who != "service" && who != "owner") throw EUsage("login kind must be service, owner or clerk");
  const std::string password = PasswordArg(args);
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    TOutcome out;
    if (who == "service") out.result = ServiceLogin(password.c_str());
    else if (who == "owner") out.result = OwnerLogin(password.c_str());
    else out.result = ClerkLogin(clerk, password.c_str());
    return out;
  });
}

int RunLastUpdate(TArgs& args, int32_t port) {
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    ClearTransferBuffer();
    TOutcome out = LinkOutcome(ReadLastUpdate(TransferBuffer));
    const std::string text(reinterpret_cast<const char*>(TransferBuffer), 8);
    if (out.result == 0 && text.find_first_not_of("0123456789") == std::string::npos) {
      const int d = std::stoi(text.substr(0, 2)), m = std::stoi(text.substr(2, 2)), y = std::stoi(text.substr(4));
      if (IsValidDate(y, m, d)) out.extra.push_back("date: " + text.substr(0, 2) + "." + text.substr(2, 2) + "." + text.substr(4));
    }
    return out;
  });
}

int RunClearError(TArgs& args, int32_t port) {
  args.ExpectEnd();
  return RunOnLink(port, [] { return LinkOutcome(ClearDeviceError()); });
}

}  // namespace

void AppendLinkSubcommands(std::vector<TSubcommand>& table) {
  table.push_back({"exec", "CMD [TEXT] [--hex \"HH HH ...\"] [--timeout MS]",
                   "Sends command CMD (0..99) once with TEXT (converted to Windows-1250) or the given\n"
                   "bytes as data; time-out 12500 ms unless given. Prints the answer data.",
                   RunExec});
  table.push_back({"login", "service|owner [PASSWORD] | clerk NUMBER [PASSWORD]",
                   "Service login (command 1), owner login for programming (51), or clerk login (70,\n"
                   "clerks 1..4). Without a password the configured default is sent.",
                   RunLogin});
  table.push_back({"lastupdate", "", "Reads the last-update date (command 96); prints date: dd.mm.yyyy.",
                   RunLastUpdate});
  table.push_back({"clear-error", "", "Clears the register's error state (command 29).", RunClearError});
}

}  // namespace orvx::cli
