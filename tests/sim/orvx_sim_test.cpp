// orvx-sim run as users run it: the register keeps the passwords it is
// given on its command line, whatever the client's settings say, and --exec
// passes on the exit status of the program it runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/child_process.h"

namespace orvx {
namespace {

// The exit status of `orvx-sim ARGS`, its output discarded.
int Sim(const std::string& args) {
  return RunChildProcess({"sh", "-c", std::string(ORVX_SIM) + " " + args + " >/dev/null 2>&1"}, {}).status;
}

std::string CliLogin(const std::string& args) {
  return std::string("--exec ") + TARVEX_CLI + " login " + args;
}

TEST(OrvxSim, RegisterKeepsItsOwnPasswordsWhateverTheClientsSettings) {
  struct Case {
    const char* sim_options;
    const char* client_override;  // ORVX_SERVICE_PASSWORD of the client, or null
    const char* login;
    int status;  // tarvex-cli's: 0 accepted, 1 refused
  };
  const Case cases[] = {
      {"", nullptr, "service", 0},
      {"", "11111111", "service", 1},
      {"--service-password 11111111", "11111111", "service", 0},
      {"--service-password 11111111", nullptr, "service", 1},
      {"--pmode-password 42", nullptr, "owner 0042", 0},
      {"--clerk-password 123", nullptr, "clerk 2 123", 0},
      {"--clerk-password 123", nullptr, "clerk 2", 1},
  };
  for (const auto& c : cases) {
    if (c.client_override != nullptr) setenv("ORVX_SERVICE_PASSWORD", c.client_override, 1);
    EXPECT_EQ(Sim(std::string(c.sim_options) + " " + CliLogin(c.login)), c.status)
        << c.sim_options << " / " << (c.client_override ? c.client_override : "") << " / " << c.login;
    unsetenv("ORVX_SERVICE_PASSWORD");
  }
}

TEST(OrvxSim, ExecPassesOnTheExitStatus) {
  EXPECT_EQ(Sim("--exec sh -c 'test -n \"$ORVX_COM1\" && exit 7'"), 7);
  EXPECT_EQ(Sim("--exec orvx-no-such-program"), kChildNotStarted);
}

TEST(OrvxSim, MalformedOptionsAreUsageErrors) {
  for (const char* args :
       {"--model other", "--last-update 1.1.2026", "--service-password 123456789", "--pmode-password 12345",
        "--clerk-password 12", "--journal-open-code ''", "--journal-close-code 12345", "--clerk-password"}) {
    EXPECT_EQ(Sim(std::string(args) + " --exec true"), 2) << args;
  }
}

}  // namespace
}  // namespace orvx
