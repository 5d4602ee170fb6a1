// The parameter texts read from the register's answers, and the fiscal
// procedures against the simulated register: the journal module before and
// after it is erased, fiscal mode entered once, the summary's data and lines.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/codepage.h"
#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/fiscal_procedures.h"
#include "tarvex/commands/fiscal_summary.h"
#include "tarvex/commands/parameter_commands.h"
#include "tarvex/commands/parameter_texts.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/data/program_state.h"
#include "tests/support/register_fixture.h"

namespace orvx {
namespace {

using sim::TAnswer;
using sim::TRegisterModel;

// The message a field that is not a number throws with; none when it parses.
template <typename Parse>
std::string ParseError(Parse&& parse) {
  // Only std::invalid_argument is turned into its message; any other exception propagates to the
  // test.
  try {
    parse();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return {};
}

TEST(ParameterTexts, AnswersThatAreShortOrNotNumbers) {
  struct Case {
    const char* legend;
    std::function<void()> parse;
    const char* error;
  };
  // An empty error means the text parsed. A short answer is not refused for its length: the
  // missing field parses as '' and throws.
  const Case cases[] = {
      {"limits", [] { ParseLimits(u"05501000"); }, ""},
      {"limits cut short", [] { ParseLimits(u"0550"); }, "'' is not a valid integer value"},
      {"currency rate", [] { ParseCurrency(u"2EUR       0000x03002"); },
       "'0000x0300' is not a valid integer value"},
      {"department index", [] { ParseDepartmentTaxes(u"1234512x"); }, "'x' is not a valid integer value"},
      {"department indexes cut short", [] { ParseDepartmentTaxes(u"1234"); },
       "'' is not a valid integer value"},
      {"fifth rate", [] { ParseTaxRates(u"20001000000000001.00", 5); },
       "'1.00' is not a valid integer value"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseError(c.parse), c.error) << c.legend;

  // Fields that are texts and flags take what there is.
  const TCurrency euro = ParseCurrency(u"2EUR       0000003002");
  EXPECT_EQ(euro.name, u"EUR");
  EXPECT_EQ(euro.rate, 300);
  EXPECT_EQ(euro.decimals, u"2");
  EXPECT_FALSE(euro.print_decimals) << "no print flag in the answer";
  // Clerks take a 3-character password and a 10-character name in turn. A cut-off name is kept,
  // and clerks past the text get empty fields.
  const TClerks clerks = ParseClerks(u"123ANNA      456PE");
  EXPECT_EQ(clerks[0].password, u"123");
  EXPECT_EQ(clerks[1].name, u"PE");
  EXPECT_EQ(clerks[2].password, u"");
  // Flags past the end of the text read as false.
  EXPECT_EQ(ParseSystemFlags(u"01"), (TSystemFlags{false, true, false, false, false}))
      << "a missing third flag is not a '0'";
  EXPECT_FALSE(ForeignCurrencyInUse(u"0000"));
  // The answer is padded with empty lines up to the requested count.
  EXPECT_EQ(AnswerLines(u"ab", 2), (std::vector<std::u16string>{u"ab", u""}));
}

TEST(FiscalSummary, LinesCarryTheRegistersDataAndTheIdentity) {
  TFiscalData data;
  // Rates are in hundredths: 2050 shows as "20.50%" and 5 as "0.05%" with the '.' separator passed
  // below.
  data.tax_rates = {2050, 1000, 0, 0, 5};
  data.department_taxes = {1, 2, 3, 4, 5, 1, 2, 3};
  // "HEADER 1" is padded to 32 characters, so "HEADER 2" falls on the next summary line.
  data.header = u"HEADER 1" + std::u16string(24, u' ') + u"HEADER 2";
  data.footer = u"F";
  TFiscalIdentity identity;
  identity.ico = u"12345678";
  identity.vat_payer = false;
  identity.dic = u"2020123456";
  identity.dkp = u"1234567890123456";
  const std::vector<std::u16string> lines = FiscalSummaryLines(data, SummaryTexts(identity), u'.');
  ASSERT_EQ(lines.size(), kSummaryLines);
  for (const auto& line : lines) EXPECT_GE(line.size(), kLineWidth);
  // The argument is a 1-based line number. For an all-space line, find_last_not_of gives npos and
  // npos + 1 wraps to 0, so the result is empty.
  auto trimmed = [&](size_t number) {
    return Utf16ToUtf8(lines[number - 1].substr(0, lines[number - 1].find_last_not_of(u' ') + 1));
  };
  EXPECT_EQ(trimmed(4), "30.12.1899 00:00:00") << "no status read";
  EXPECT_EQ(trimmed(7), "2020123456");
  EXPECT_EQ(trimmed(13), "1 :   20.50%");
  EXPECT_EQ(trimmed(17), "5 :   0.05%");
  EXPECT_EQ(trimmed(24), "E :   5");
  EXPECT_EQ(trimmed(30), "HEADER 1");
  EXPECT_EQ(trimmed(31), "HEADER 2");
  EXPECT_EQ(trimmed(32), "");
  EXPECT_EQ(trimmed(35), "IČO:12345678");
  EXPECT_EQ(trimmed(38), "F");
  EXPECT_EQ(trimmed(41), "Potvrdzujem správnosť zadaných");
  EXPECT_EQ(trimmed(53), "");
}

class FiscalProcedures : public testing::TRegisterFixture {
 protected:
  // The identity store's requests are cleared, so Commands() shows only what each test sends
  // afterwards.
  void StoreIdentity() {
    TFiscalIdentity identity;
    identity.ico = u"12345678";
    identity.dic = u"1234567890";
    identity.dkp = u"1234567890123456";
    ASSERT_EQ(StoreFiscalIdentity(identity), 0);
    reg_.ClearRequests();
  }
};

TEST_F(FiscalProcedures, AnErasedJournalOpensAndFiscalModeIsEnteredOnce) {
  StoreIdentity();
  // Command 42, run as service, leaves the journal closed and empty before fiscalisation.
  ASSERT_EQ(RunAsService([] { return SendTextCommand(42, u"", kTimeoutDefault, nullptr); }), 0);
  EXPECT_FALSE(State().journal_open);
  EXPECT_TRUE(State().journal.empty());
  reg_.ClearRequests();

  EXPECT_EQ(Fiscalize(kModelDefault, "1234567890123456"), 0);
  // In the command table of command_data_test these are 17 to confirm the DKP, 40 to open the
  // journal module and 18 to enter fiscal mode.
  EXPECT_EQ(Commands(), (std::vector<int>{1, 17, 40, 18}));
  EXPECT_TRUE(State().fiscal);
  EXPECT_TRUE(State().journal_open);

  // Once fiscal, a second fiscalisation, a header change and command 42 each answer 138.
  EXPECT_EQ(Fiscalize(kModelDefault, "1234567890123456"), 138) << "no way back, no way in again";
  EXPECT_EQ(RunAsService([] { return SetHeaderLine(1, "NOVY MAJITEL"); }), 138);
  EXPECT_EQ(RunAsService([] { return SendTextCommand(42, u"", kTimeoutDefault, nullptr); }), 138);
}

TEST_F(FiscalProcedures, SummaryDataStopsAtARateThatIsNotANumber) {
  TFiscalData data;
  int status_failures = 0;
  // The first read reports no status failure, so the counter stays at 0 for the check below.
  ASSERT_EQ(ReadFiscalData(data, [&](int32_t) { ++status_failures; }), 0);
  EXPECT_EQ(Commands(), (std::vector<int>{51, 86, 54, 55, 92, 1, 3}));
  EXPECT_EQ(data.tax_rates[0], 2000);
  EXPECT_NE(data.clock.seconds, 0);
  EXPECT_EQ(data.header.size(), 5 * kLineWidth);

  reg_.ClearRequests();
  Model([](TRegisterModel& m) {
    m.Handle(86, [](TRegisterModel&, const std::string&) { return TAnswer::Error(79); });
    // The rate answer has a letter O among its digits. The second four-character field, "1O00",
    // fails to parse.
    m.Handle(54, [](TRegisterModel&, const std::string&) { return TAnswer::Ok("20001O000000000000000"); });
  });
  TFiscalData bad;
  EXPECT_EQ(ParseError([&] { ReadFiscalData(bad, [&](int32_t code) { status_failures += code; }); }),
            "'1O00' is not a valid integer value");
  // 79 was passed to the callback and reading went on to command 54. The parse error then stopped
  // it before command 55.
  EXPECT_EQ(status_failures, 79) << "the status failure was told, and the reading went on";
  EXPECT_EQ(Commands(), (std::vector<int>{51, 86, 54}));
}

}  // namespace
}  // namespace orvx
