// tarvex-cli's device subcommands as a script sees them: the output
// contract, exit statuses, and the guard in front of fiscal identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/cli_runner.h"

namespace orvx {
namespace {

using TRun = testing::TCliRun;

// The tool's messages on standard error belong to what a script sees here.
class CliDevice : public testing::TCliFixture {
 protected:
  // Every Cli call in these tests merges standard error into out, so lines the tool writes there
  // are checked in the same string as the result lines.
  TRun Cli(const std::string& args) { return TCliFixture::Cli(args, testing::TCliStderr::kMerge); }
};

// The output must start with the result line directly followed by the first report's heading, with
// nothing printed between them.
TEST_F(CliDevice, StatusPrintsBothReports) {
  const TRun r = Cli("status");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind("result: 0\nHW status FM\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("verzia firmware pokladnice: 02.20"), std::string::npos) << r.out;
}

// The answer to command 86 starts with two letters where digits are expected. The whole status
// read then fails with result -1, the conversion's own text after the library message, and exit
// status 1.
TEST_F(CliDevice, StatusWithAnUnreadableDateExitsOne) {
  Model([](sim::TRegisterModel& m) {
    m.Handle(86, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::Ok("xx122015235959"); });
  });
  const TRun r = Cli("status");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("result: -1\nmessage: Chyba pri vykonávaní príkazu knižnice. 'xx' is not a valid integer"),
            std::string::npos)
      << r.out;
}

// The refusal of command 86 ends the run. Only commands 85 and 86 reach the register, and no
// report line follows the message.
TEST_F(CliDevice, StatusAfterARefusalPrintsOnlyTheResult) {
  Model([](sim::TRegisterModel& m) {
    m.Handle(86, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::Error(79); });
  });
  const TRun r = Cli("status");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "result: 79\nmessage: Nie je FM, adresa, alebo datová zbernica má skrat\n");
  EXPECT_EQ(Commands(), (std::vector<int>{85, 86}));
}

// The stored last update "01122011" is printed as "01.12.2011", and the three reads go out in the
// order 86, 85, 96.
TEST_F(CliDevice, IdentifyTellsWhatTheProgramConcludes) {
  Model([](sim::TRegisterModel& m) { m.State().last_update = "01122011"; });
  const TRun r = Cli("identify");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* line : {"connected: yes\n", "firmware: 02.20\n", "model: default\n", "fiscalised: no\n",
                           "extended firmware: yes\n", "last update: 01.12.2011\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  }
  EXPECT_EQ(Commands(), (std::vector<int>{86, 85, 96}));
}

// Eight records are passed, and the third has its character at index 40 replaced with "?". The
// tool names it as record 3, counting from one, and fails with -2 before a single request is sent.
TEST_F(CliDevice, ARecordThatCannotGoBackIsNamed) {
  const std::string plu = "00000000000042Syr             00000001502" + std::string(10, '0');
  const std::string bad = plu.substr(0, 40) + "?" + plu.substr(41);
  std::string args = "plu-block write 0";
  for (int i = 0; i < 8; ++i) args += " '" + (i == 2 ? bad : plu) + "'";
  const TRun r = Cli(args);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("record 3 holds a value"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("result: -2\nmessage: Nesprávne vstupné parametre knižnice.\n"), std::string::npos)
      << r.out;
  EXPECT_TRUE(reg_.Requests().empty());
}

// Without --yes-fiscalize the tool exits with 2, the status of a usage error, and sends nothing.
// With the flag, commands 1 and 14 go out and the company number reaches the model.
TEST_F(CliDevice, FiscalIdentityNeedsTheExplicitFlag) {
  TRun r = Cli("fiscal company 12345678");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_TRUE(reg_.Requests().empty());
  r = Cli("fiscal company 12345678 --yes-fiscalize");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(State().company_number, "12345678");
  EXPECT_EQ(Commands(), (std::vector<int>{1, 14}));
}

// After the single result line come 53 report lines, each 32 characters wide. For example, the
// 10-digit DIČ is followed by 22 spaces, and "IČO:12345678" by 20. Only the seven listed commands
// reach the register.
TEST_F(CliDevice, FiscalSummaryPrintsTheWizardsLinesAndChangesNothing) {
  const TRun r = Cli("fiscal summary --ico 12345678 --dic 1234567890 --payer no --dkp 1234567890123456");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string pad16(16, ' ');
  EXPECT_EQ(r.out.rfind("result: 0\n   SUMARIZÁCIA FISKÁLNYCH DÁT   \n", 0), 0u) << r.out;
  for (const std::string& line : {"\n1234567890" + std::string(22, ' ') + "\n", "\n1234567890123456" + pad16 + "\n",
                                 "\nORVX DEMO s.r.o." + pad16 + "\nHlavna 1, Bratislava",
                                 "\nIČO:12345678" + std::string(20, ' ') + "\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  }
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1 + 53);
  EXPECT_EQ(Commands(), (std::vector<int>{51, 86, 54, 55, 92, 1, 3}));
}

// --print puts the same 53 lines on the model's paper, the last of them blank. When command 86 is
// refused, the paper does not grow and only the result and message are printed. --yes-fiscalize
// and an unknown --payer value are both refused with 2.
TEST_F(CliDevice, FiscalSummaryPrintsOnRequestAndFailsOnAFailedRead) {
  const size_t before = State().paper.size();
  TRun r = Cli("fiscal summary --print");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\nSK" + std::string(30, ' ') + "\n"), std::string::npos) << "a VAT payer by default\n" << r.out;
  ASSERT_EQ(State().paper.size(), before + 53);
  EXPECT_EQ(State().paper.back(), std::string(32, ' '));

  Model([](sim::TRegisterModel& m) {
    m.Handle(86, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::Error(79); });
  });
  reg_.ClearRequests();
  r = Cli("fiscal summary --print");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out, "result: 79\nmessage: Nie je FM, adresa, alebo datová zbernica má skrat\n");
  EXPECT_EQ(State().paper.size(), before + 53) << "nothing printed";

  EXPECT_EQ(Cli("fiscal summary --yes-fiscalize").status, 2);
  EXPECT_EQ(Cli("fiscal summary --payer maybe").status, 2);
}

// With a service password set on the default model, the run sends commands 85, 1 and 29 only, and
// the register's text comes out as an info line.
TEST_F(CliDevice, DateOnTheDefaultModelLogsInFirst) {
  Model([](sim::TRegisterModel& m) { m.State().service_password = "11111111"; });
  const TRun r = Cli("date 01012099");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("info: !!!  Pre zmenu dátumu a času kontaktujte svoje Servisné stredisko !!!"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Commands(), (std::vector<int>{85, 1, 29})) << "no date command after the refusal";
}

// A read succeeds with 0. A register refusal, such as 42 for PLU 375, gives 1 with the result and
// message. An extra argument to flags gives 2.
TEST_F(CliDevice, ReadsAndRefusals) {
  TRun r = Cli("flags");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("flag 5: 0\n"), std::string::npos) << r.out;
  r = Cli("plu-block read 375");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "result: 42\nmessage: PLU nenájdené\n");
  r = Cli("flags 2");
  EXPECT_EQ(r.status, 2) << r.out;
}

}  // namespace
}  // namespace orvx
