// tarvex-cli: the register's commands from a shell, for scripts and
// diagnostics. Output is a stable contract; see cli_support.h.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "tarvex/cli/subcommands.h"

namespace {

using orvx::cli::TSubcommand;

std::vector<TSubcommand> Table() {
  std::vector<TSubcommand> table;
  orvx::cli::AppendLinkSubcommands(table);
  orvx::cli::AppendDeviceSubcommands(table);
  return table;
}

void Help(const std::vector<TSubcommand>& table) {
  std::printf(
      "usage: tarvex-cli [--port N] SUBCOMMAND [ARGS...]\n"
      "\n"
      "Talks to an ORVX register on COMN (N = 1..256, default 1). On Linux COMN is the\n"
      "device in the environment variable ORVX_COMN, else /dev/ttyS<N-1>.\n"
      "\n"
      "Output lines: 'result: CODE', then 'message: TEXT' when CODE is not 0, 'data: HH HH ...'\n"
      "when the register sent data, 'end: yes' for an end-of-data answer. Exit status 0 when\n"
      "the result is 0, 1 for any other result, 2 for a usage error or a malformed ORVX_\n"
      "setting (a password or code that does not have its documented shape).\n"
      "\n"
      "Subcommands:\n");
  for (const auto& s : table) {
    std::printf("  %s %s\n", s.name, s.synopsis);
    std::string help = s.help;
    for (size_t pos = 0, next; pos < help.size(); pos = next + 1) {
      next = help.find('\n', pos);
      if (next == std::string::npos) next = help.size();
      std::printf("      %s\n", help.substr(pos, next - pos).c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvx::cli;
  const std::vector<TSubcommand> table = Table();
  std::vector<std::string> words(argv + 1, argv + argc);
  try {
    TArgs global(words);
    if (global.TakeFlag("--help") || global.TakeFlag("-h")) {
      Help(table);
      return kExitOk;
    }
    const auto port_text = global.TakeOption("--port");
    const int32_t port = port_text ? ParseInt(*port_text, 1, 256, "--port") : 1;
    const std::string name = global.Take("subcommand (see --help)");
    std::vector<std::string> rest;
    while (auto w = global.TakeOptional()) rest.push_back(*w);
    for (const auto& s : table) {
      if (name == s.name) {
        TArgs args(rest);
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
