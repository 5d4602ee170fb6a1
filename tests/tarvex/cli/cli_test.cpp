// tarvex-cli as scripts see it: its output lines and exit status against the
// simulated register.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/support/cli_runner.h"

namespace orvx {
namespace {

using testing::TCliRun;
using testing::TCliStderr;

// The fixture is used as it stands: a simulated register on the default port.
class CliTest : public testing::TCliFixture {};

TEST_F(CliTest, ExecPrintsResultDataAndEnd) {
  reg_.WithModel([](sim::TRegisterModel& m) {
    // Command 90 echoes its data, and 91 answers with an end-of-data mark.
    m.Handle(90, [](sim::TRegisterModel&, const std::string& d) { return sim::TAnswer::Ok(d); });
    m.Handle(91, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::EndOfData("\x01"); });
  });
  // Text arguments go one byte per character, and --hex accepts either letter case.
  EXPECT_EQ(Cli("exec 90 'čA'").out, "result: 0\ndata: E8 41\n");
  EXPECT_EQ(Cli("exec 90 --hex 'c0 DB 00'").out, "result: 0\ndata: C0 DB 00\n");
  EXPECT_EQ(Cli("exec 90").out, "result: 0\n");
  // An end-of-data answer adds the "end: yes" line.
  EXPECT_EQ(Cli("exec 91").out, "result: 0\ndata: 30 30 01\nend: yes\n");
  const TCliRun refused = Cli("exec 99");  // a command the register does not know
  // An unknown command is a register refusal: result 1 with its message, exit 1.
  EXPECT_EQ(refused.out, "result: 1\nmessage: Nepovolená funkcia\n");
  EXPECT_EQ(refused.status, 1);
  // Every process opens the link anew: each of these was packet 1.
  for (const auto& r : reg_.Requests()) EXPECT_EQ(r.packet_no, 1);
}

TEST_F(CliTest, TimeOutIsHonoured) {
  sim::TAnswerShape silent;
  silent.silent = true;
  // Only the next answer is silent; the short timeout makes it give result -5.
  reg_.QueueShape(silent);
  const TCliRun r = Cli("exec 96 --timeout 200");
  EXPECT_EQ(r.out, "result: -5\nmessage: V príslušnom čase nedošla odpoveď z FM.\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(CliTest, LoginsAndQueries) {
  reg_.WithModel([](sim::TRegisterModel& m) { m.State().last_update = "29022024"; });
  // A valid stored date is also printed as a date line, and an impossible one gets no such line.
  EXPECT_EQ(Cli("lastupdate").out, "result: 0\ndata: 32 39 30 32 32 30 32 34\ndate: 29.02.2024\n");
  EXPECT_EQ(Cli("login service").status, 0);
  EXPECT_EQ(Cli("login service wrong").out, "result: 29\nmessage: Chyba hesla\n");
  EXPECT_EQ(Cli("login owner 6827").out, "result: 0\n");
  EXPECT_EQ(Cli("login clerk 1").out, "result: 0\n");
  // A clerk number out of range is refused by the library, -2, not as a usage error.
  EXPECT_EQ(Cli("login clerk 7").out, "result: -2\nmessage: Nesprávne vstupné parametre knižnice.\n");
  EXPECT_EQ(Cli("clear-error").out, "result: 0\n");
  reg_.WithModel([](sim::TRegisterModel& m) { m.State().last_update = "31022024"; });
  EXPECT_EQ(Cli("lastupdate").out, "result: 0\ndata: 33 31 30 32 32 30 32 34\n");  // no such date
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
  // Each line is malformed; usage errors print nothing on stdout and send nothing to the register.
  for (const char* args : {"", "exec", "exec 100", "exec 9x", "exec 90 --hex 'C'", "exec 90 a --hex 41",
                           "exec 90 --timeout", "login", "login nobody", "login clerk", "frobnicate",
                           "lastupdate extra"}) {
    const TCliRun r = Cli(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  EXPECT_EQ(Cli("lastupdate", TCliStderr::kDiscard, 0).status, 2);
  EXPECT_TRUE(reg_.Requests().empty());
  // Help exits 0 and lists each subcommand indented by two spaces.
  const TCliRun help = Cli("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* sub : {"exec", "login", "lastupdate", "clear-error", "status", "identify", "date", "currency",
                          "fiscal", "plu-block", "journal-block", "display"}) {
    EXPECT_NE(help.out.find(std::string("  ") + sub), std::string::npos) << sub;
  }
}

TEST_F(CliTest, MalformedSettingExitsWithTwoNamingItAndSendsNothing) {
  struct Case {
    const char* variable;
    const char* bad;
    const char* args;
  };
  const Case cases[] = {
      {"ORVX_SERVICE_PASSWORD", "1234", "login service"},
      {"ORVX_SERVICE_PASSWORD", "1234567a", "header 1 x"},
      {"ORVX_PMODE_PASSWORD", "12345", "login owner"},
      {"ORVX_PMODE_PASSWORD", "12345", "density 5"},
      {"ORVX_CLERK_PASSWORD", "12", "login clerk 1"},
      {"ORVX_JOURNAL_OPEN_CODE", "58", "journal-module open"},
      {"ORVX_JOURNAL_CLOSE_CODE", "74x9", "journal-module close"},
  };
  // Each bad value is set only around its own run, so one case cannot affect the next.
  for (const auto& c : cases) {
    setenv(c.variable, c.bad, 1);
    const TCliRun r = Cli(c.args, TCliStderr::kMerge);
    unsetenv(c.variable);
    EXPECT_EQ(r.status, 2) << c.args;
    // The message must come first and name the variable, and no result line may follow.
    EXPECT_EQ(r.out.rfind(std::string("tarvex-cli: ") + c.variable + " must be ", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("result:"), std::string::npos) << r.out;
  }
  EXPECT_TRUE(reg_.Requests().empty());
  // A setting is read when a command needs it: the others go on working.
  setenv("ORVX_CLERK_PASSWORD", "12", 1);
  EXPECT_EQ(Cli("login service").out, "result: 0\n");
  unsetenv("ORVX_CLERK_PASSWORD");
}

TEST_F(CliTest, PortIsANumberANameOrADevicePath) {
  // A bare number, a COM name and the device path each reach the same register.
  for (const std::string& port : {std::to_string(kPort), "COM" + std::to_string(kPort), reg_.DevicePath()}) {
    const TCliRun r = testing::RunCli("--port " + port + " clear-error");
    EXPECT_EQ(r.out, "result: 0\n") << port;
  }
  // Refused port forms are usage errors, so the three command-29 requests below come from the
  // accepted forms alone.
  for (const char* refused : {"0", "257", "ttyS0", "LPT1", ""}) {
    EXPECT_EQ(testing::RunCli(std::string("--port '") + refused + "' clear-error").status, 2) << refused;
  }
  EXPECT_EQ(Commands(), (std::vector<int>{29, 29, 29}));
}

TEST_F(CliTest, MissingPortIsReportedAsResultMinusOne) {
  const TCliRun r = Cli("lastupdate", TCliStderr::kDiscard, 250);  // ORVX_COM250 unset: /dev/ttyS249
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("result: -1\nmessage: Chyba pri vykonávaní príkazu knižnice. ", 0), 0u) << r.out;
}

}  // namespace
}  // namespace orvx
