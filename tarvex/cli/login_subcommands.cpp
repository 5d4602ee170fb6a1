// Logins, the last-update date and the error clear: the commands a session
// with the register starts or ends with.
#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/procedures.h"

namespace orvx::cli {
namespace {

// Sends one of three logins. Only clerk takes a number, which is parsed over the whole int32
// range; the password is optional for all three.
int RunLogin(TArgs& args, const std::string& port) {
  const std::string who = args.Take("login kind (service, owner or clerk)");
  int32_t clerk = 0;
  if (who == "clerk")
    clerk = ParseInt(args.Take("clerk number"), INT32_MIN, INT32_MAX, "the clerk number");
  else if (who != "service" && who != "owner")
    throw EUsage("login kind must be service, owner or clerk");
  // Passwords come from the command line as UTF-8; commands take 8-bit text.
  const std::string password = Utf8ToAnsi(args.TakeOptional().value_or(""));
  // Nothing may follow the password.
  args.ExpectEnd();
  // The login's return value becomes the outcome's result as it is, with no answer data.
  return RunOnLink(port, [&] {
    TOutcome out;
    if (who == "service")
      out.result = ServiceLogin(password.c_str());
    else if (who == "owner")
      out.result = OwnerLogin(password.c_str());
    else
      out.result = ClerkLogin(clerk, password.c_str());
    return out;
  });
}

// Reads the last-update answer and, when LastUpdateDate finds a date in it, adds that date as
// dd.MM.yyyy.
int RunLastUpdate(TArgs& args, const std::string& port) {
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    TTextBuffer answer;
    TOutcome out = LinkOutcome(ReadLastUpdate(answer.Bytes()));
    // A non-zero result is returned without parsing the answer.
    if (out.result != 0) return out;
    // No date line is added when the answer holds no date that LastUpdateDate accepts.
    if (const auto date = LastUpdateDate(out.Answer()))
      out.extra.push_back("date: " + FormatCivil("dd.MM.yyyy", *date));
    return out;
  });
}

// Takes no arguments and sends only the error clear.
int RunClearError(TArgs& args, const std::string& port) {
  args.ExpectEnd();
  return RunOnLink(port, [] { return LinkOutcome(ClearDeviceError()); });
}

}  // namespace

// Registers login, lastupdate and clear-error, in that order.
void AppendLoginSubcommands(std::vector<TSubcommand>& table) {
  table.push_back({"login", "service|owner [PASSWORD] | clerk NUMBER [PASSWORD]",
                   "Service login (command 1), owner login for programming (51), or clerk login (70,\n"
                   "clerks 1..4). Without a password the configured default is sent.",
                   RunLogin});
  table.push_back(
      {"lastupdate", "", "Reads the last-update date (command 96); prints date: dd.mm.yyyy.", RunLastUpdate});
  table.push_back({"clear-error", "", "Clears the register's error state (command 29).", RunClearError});
}

}  // namespace orvx::cli
