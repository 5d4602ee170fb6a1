// tarvex-cli: the register's commands from a shell, for scripts and
// diagnostics. Output is a stable contract; see cli_support.h.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/host_paths.h"
#include "platform/line_recorder.h"
#include "platform/settings.h"
#include "tarvex/cli/subcommands.h"

namespace {

using orvx::cli::TSubcommand;

// Calls the Append functions in the listed order. That order is both the order of the help text
// and the order main searches, so the first entry with a given name is the one that runs.
std::vector<TSubcommand> Table() {
  std::vector<TSubcommand> table;
  for (auto append : {orvx::cli::AppendLinkSubcommands, orvx::cli::AppendLoginSubcommands,
                      orvx::cli::AppendStatusSubcommands, orvx::cli::AppendReportSubcommands,
                      orvx::cli::AppendClockSubcommands, orvx::cli::AppendParameterSubcommands,
                      orvx::cli::AppendFiscalSubcommands, orvx::cli::AppendBlockSubcommands,
                      orvx::cli::AppendTableSubcommands, orvx::cli::AppendJournalSubcommands,
                      orvx::cli::AppendLibrarySubcommands, orvx::cli::AppendConvertSubcommands,
                      orvx::cli::AppendSupportSubcommands}) {
    append(table);
  }
  return table;
}

void Help(const std::vector<TSubcommand>& table) {
  std::printf(
      "usage: tarvex-cli [--port PORT] [--record FILE] SUBCOMMAND [ARGS...]\n"
      "\n"
      "Talks to an ORVX register on PORT: a number N for COMN (1..256, default 1), COMN, or a\n"
      "device path such as /dev/ttyUSB0. On Linux COMN is the device in the environment\n"
      "variable ORVX_COMN, else /dev/ttyS<N-1>.\n"
      "\n"
      "--record FILE appends every byte on the line, the library's included, to FILE as a\n"
      "line recording (passwords and codes withheld), for orvx-sim --replay; the same as\n"
      "setting ORVX_RECORD=FILE.\n"
      "\n"
      "Output lines: 'result: CODE', then 'message: TEXT' when CODE is not 0 (and nothing\n"
      "more); otherwise 'data: HH HH ...' when the register sent data, 'end: yes' for an\n"
      "end-of-data answer, and the readable lines of the subcommand. Exit status 0 when the\n"
      "result is 0, 1 for any other result, 2 for a usage error or a malformed ORVX_ setting\n"
      "(a password or code that does not have its documented shape).\n"
      "\n"
      "Subcommands:\n");
  for (const auto& s : table) {
    // A space separates name and synopsis only when the synopsis is not empty, so "status" prints
    // with no trailing space.
    std::printf("  %s%s%s\n", s.name, *s.synopsis != '\0' ? " " : "", s.synopsis);
    const std::string help = s.help;
    // Splits help at each '\n' and prints every piece indented. The last piece ends at
    // help.size(), which pushes pos past the end and stops the loop. For example, "ab\ncd" prints
    // "ab" then "cd". A trailing "\n" adds no empty line, and an empty help prints nothing.
    for (size_t pos = 0, next; pos < help.size(); pos = next + 1) {
      next = help.find('\n', pos);
      if (next == std::string::npos) next = help.size();
      std::printf("      %s\n", help.substr(pos, next - pos).c_str());
    }
  }
}

// --port as the link takes it: a number is COMn, a name is checked as it is.
std::string PortName(const std::optional<std::string>& given) {
  using namespace orvx;
  if (!given) return "COM1";
  // A value made only of digits is range-checked and turned into a COM name, so "7" becomes "COM7"
  // and "300" is a usage error. An empty value fails this test and goes on to the name check
  // below.
  if (!given->empty() && given->find_first_not_of("0123456789") == std::string::npos) {
    return "COM" + std::to_string(cli::ParseInt(*given, kMinComPort, kMaxComPort, "--port"));
  }
  // Any other name is accepted only if ResolvePortName finds a device for it. The name is then
  // returned as given, not the resolved device.
  if (ResolvePortName(*given).empty()) {
    throw cli::EUsage("--port takes a number 1..256, COMn or a device path, not '" + *given + "'");
  }
  return *given;
}

// --record FILE: the port layer records wherever ORVX_RECORD points, in this
// process and in the library it loads.
void StartRecording(const std::optional<std::string>& file) {
  using namespace orvx;
  if (!file) return;
  // The file is prepared before the variable is set, so a file that cannot be used ends the run
  // with exit 2 and leaves the environment unchanged.
  if (const std::string error = PrepareLineRecording(*file); !error.empty()) throw cli::EUsage(error);
  SetEnvironmentValue(kRecordVariable, *file);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvx::cli;
  const std::vector<TSubcommand> table = Table();
  orvx::UseUtf8Output();
  std::vector<std::string> words = orvx::CommandLineWords(argc, argv);
  try {
    TArgs global(words);
    // Help is handled before --port and --record are read, so a malformed --port does not stop the
    // help from printing.
    if (global.TakeFlag("--help") || global.TakeFlag("-h")) {
      Help(table);
      return kExitOk;
    }
    const std::string port = PortName(global.TakeOption("--port"));
    StartRecording(global.TakeOption("--record"));
    const std::string name = global.Take("subcommand (see --help)");
    std::vector<std::string> rest;
    while (auto w = global.TakeOptional()) rest.push_back(*w);
    for (const auto& s : table) {
      if (name == s.name) {
        TArgs args(rest);
        // The subcommand's return value is the process exit status, unchanged.
        return s.run(args, port);
      }
    }
    throw EUsage("unknown subcommand '" + name + "'");
  } catch (const EUsage& e) {
    std::fprintf(stderr, "tarvex-cli: %s\nTry 'tarvex-cli --help'.\n", e.what());
    return kExitUsage;
  } catch (const orvx::settings::ESettingError& e) {
    // Read when a command first needs it; nothing was sent.
    std::fprintf(stderr, "tarvex-cli: %s\n", e.what());
    return kExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarvex-cli: %s\n", e.what());
    return kExitFailed;
  }
}
