// Subcommands of tarvex-cli, one file per family of commands as in
// tarvex/commands. main dispatches by name and prints the help from the
// same table.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "tarvex/cli/cli_support.h"
#include "tarvex/commands/command_runner.h"
#include "tarvex/link/link.h"

namespace orvx::cli {

struct TSubcommand {
  const char* name;
  const char* synopsis;  // arguments after the name
  const char* help;      // one or two lines
  // `port` as --port gave it: "COMn" or a device path.
  int (*run)(TArgs& args, const std::string& port);
};

// Opens the link on `port`, runs `body` (which returns an outcome), closes
// the link whatever happened, and reports. A failed open is the outcome; an
// exception in the body is -1 with its message, so the contract holds
// whatever the register answered. A malformed setting is the configuration's
// fault, not the register's: it goes on to main, which names it (exit 2).
template <typename Body>
int RunOnLink(const std::string& port, Body&& body) {
  TOutcome outcome;
  {
    const TLinkSession link(port);
    outcome.result = link.Result();
    if (outcome.result == 0) {
      try {
        outcome = body();
      } catch (const settings::ESettingError&) {
        throw;
      } catch (const std::exception& e) {
        LastErrorText = e.what();
        outcome = TOutcome();
        outcome.result = kResultException;
      }
    }
  }
  return Report(outcome);
}

void AppendLinkSubcommands(std::vector<TSubcommand>& table);       // exec
void AppendLoginSubcommands(std::vector<TSubcommand>& table);      // logins, last update, error clear
void AppendStatusSubcommands(std::vector<TSubcommand>& table);     // status, identify
void AppendReportSubcommands(std::vector<TSubcommand>& table);     // reports, journal module
void AppendClockSubcommands(std::vector<TSubcommand>& table);      // date, time
void AppendParameterSubcommands(std::vector<TSubcommand>& table);  // parameters, print line
void AppendFiscalSubcommands(std::vector<TSubcommand>& table);     // fiscal identity
void AppendBlockSubcommands(std::vector<TSubcommand>& table);      // PLU and department blocks
void AppendTableSubcommands(std::vector<TSubcommand>& table);      // PLU and department files
void AppendSupportSubcommands(std::vector<TSubcommand>& table);    // support bundle
void AppendJournalSubcommands(std::vector<TSubcommand>& table);    // journal blocks, display
void AppendLibrarySubcommands(std::vector<TSubcommand>& table);    // the library's exports on the register
void AppendConvertSubcommands(std::vector<TSubcommand>& table);    // the library's file conversions

}  // namespace orvx::cli
