// tarvex-cli as scripts see it: its output lines and exit status against the
// simulated register.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <string>

#include "sim/simulated_register.h"

namespace orvx {
namespace {

// Captured standard output of one tarvex-cli run, and its exit status.
struct CliRun {
  std::string out;
  // -1 when the process could not be started or did not exit normally.
  int status;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim.Start()) << sim.LastError(); }
  void TearDown() override { sim.Stop(); }

  // Runs tarvex-cli; COM9 points at the simulated register.
  CliRun Cli(const std::string& args, const std::string& port = "9") {
    // The variable points COM9 at the simulated register for this one command only. TARVEX_CLI is
    // a string literal joined at compile time, and stderr is dropped, so out holds standard output
    // alone.
    const std::string cmd =
        "ORVX_COM9='" + sim.DevicePath() + "' " TARVEX_CLI " --port " + port + " " + args + " 2>/dev/null";
    CliRun r{{}, -1};
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
  }

  sim::TSimulatedRegister sim;
};

TEST_F(CliTest, ExecPrintsResultDataAndEnd) {
  sim.WithModel([](sim::TRegisterModel& m) {
    // Command 90 answers with the data it was sent, so the output shows the bytes of each argument
    // form.
    m.Handle(90, [](sim::TRegisterModel&, const std::string& d) { return sim::TAnswer::Ok(d); });
    // Command 91 ends with an end-of-data answer, which adds the "end: yes" line.
    m.Handle(91, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::EndOfData("\x01"); });
  });
  EXPECT_EQ(Cli("exec 90 'čA'").out, "result: 0\ndata: E8 41\n");
  EXPECT_EQ(Cli("exec 90 --hex 'c0 DB 00'").out, "result: 0\ndata: C0 DB 00\n");
  EXPECT_EQ(Cli("exec 90").out, "result: 0\n");
  EXPECT_EQ(Cli("exec 91").out, "result: 0\ndata: 30 30 01\nend: yes\n");
  // Command 12 has no handler. The register refuses it, giving result 1 and exit status 1.
  const CliRun refused = Cli("exec 12");
  EXPECT_EQ(refused.out, "result: 1\nmessage: Nepovolená funkcia\n");
  EXPECT_EQ(refused.status, 1);
  // Every process opens the link anew: each of these was packet 1.
  for (const auto& r : sim.Requests()) EXPECT_EQ(r.packet_no, 1);
}

TEST_F(CliTest, TimeOutIsHonoured) {
  // A silent shape makes the next answer never arrive, so the short --timeout must give -5.
  sim::TAnswerShape silent;
  silent.silent = true;
  sim.QueueShape(silent);
  const CliRun r = Cli("exec 96 --timeout 200");
  EXPECT_EQ(r.out, "result: -5\nmessage: V príslušnom čase nedošla odpoveď z FM.\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(CliTest, LoginsAndQueries) {
  sim.WithModel([](sim::TRegisterModel& m) { m.State().last_update = "29022024"; });
  // The date line follows when the stored value forms a valid date. The second check at the end
  // shows it left out when the date is impossible.
  EXPECT_EQ(Cli("lastupdate").out, "result: 0\ndata: 32 39 30 32 32 30 32 34\ndate: 29.02.2024\n");
  EXPECT_EQ(Cli("login service").status, 0);
  EXPECT_EQ(Cli("login service wrong").out, "result: 29\nmessage: Chyba hesla\n");
  EXPECT_EQ(Cli("login owner 6827").out, "result: 0\n");
  EXPECT_EQ(Cli("login clerk 1").out, "result: 0\n");
  EXPECT_EQ(Cli("login clerk 7").out, "result: -2\nmessage: Nesprávne vstupné parametre knižnice.\n");
  EXPECT_EQ(Cli("clear-error").out, "result: 0\n");
  sim.WithModel([](sim::TRegisterModel& m) { m.State().last_update = "31022024"; });
  EXPECT_EQ(Cli("lastupdate").out, "result: 0\ndata: 33 31 30 32 32 30 32 34\n");  // no such date
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
  // Every malformed command line exits with 2 and prints nothing to standard output.
  for (const char* args : {"", "exec", "exec 100", "exec 9x", "exec 90 --hex 'C'", "exec 90 a --hex 41",
                           "exec 90 --timeout", "login", "login nobody", "login clerk", "frobnicate",
                           "lastupdate extra"}) {
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  // Port 0 is a usage error too.
  EXPECT_EQ(Cli("lastupdate", "0").status, 2);
  // None of the usage errors ever reached the register.
  EXPECT_TRUE(sim.Requests().empty());
  const CliRun help = Cli("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* sub : {"exec", "login", "lastupdate", "clear-error"}) {
    // Help lists each subcommand indented by two spaces.
    EXPECT_NE(help.out.find(std::string("  ") + sub), std::string::npos) << sub;
  }
}

TEST_F(CliTest, MissingPortIsReportedAsResultMinusOne) {
  const CliRun r = Cli("lastupdate", "250");  // ORVX_COM250 unset: /dev/ttyS249
  EXPECT_EQ(r.status, 1);
  // rfind with position 0 checks only that the output starts with this text; the library's own
  // message follows it.
  EXPECT_EQ(r.out.rfind("result: -1\nmessage: Chyba pri vykonávaní príkazu knižnice. ", 0), 0u) << r.out;
}

}  // namespace
}  // namespace orvx
