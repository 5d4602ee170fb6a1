// The simulated register's sales on the model itself: a receipt rung up,
// adjusted, paid and kept in the journal, and the refusals on the way.
#include <gtest/gtest.h>

#include <string>

#include "sim/register_model.h"

namespace orvx::sim {
namespace {

class SaleCommands : public ::testing::Test {
 protected:
  // Every test starts from a fresh model with clerk 1 logged in by command 70, because sales are
  // refused without a clerk, as the last lines of the refusal test show.
  void SetUp() override { ASSERT_EQ(m.Execute(70, "1739").error, 0); }  // clerk 1

  TAnswer Run(int cmd, const std::string& data = {}) { return m.Execute(cmd, data); }
  // Assumes the journal is not empty; back() on an empty vector is undefined.
  const TJournalDocument& LastDocument() const { return m.State().journal.back(); }
  // Substring search over every printed line of a document.
  bool Printed(const TJournalDocument& doc, const std::string& text) const {
    for (const auto& l : doc.lines) {
      if (l.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  TRegisterModel m;
};

TEST_F(SaleCommands, AReceiptIsRungUpPaidAndKept) {
  const int receipt = m.State().receipt_no;
  const size_t documents = m.State().journal.size();
  // Command 73 data: the department digit, a six-digit quantity with three decimals, then the
  // price in hundredths. Here that is department 1, quantity 1.000, price 1.50.
  ASSERT_EQ(Run(73,
                "1001000"
                "00000150"
                "CHLIEB")
                .error,
            0);
  ASSERT_EQ(Run(73,
                "2002500"
                "00000100")
                .error,
            0);                         // 2.5 x 1.00
  // "1000" is 10.00 %. The items come to 1.50 + 2.50 = 4.00, so 0.40 comes off and 3.60 is left.
  ASSERT_EQ(Run(76, "1000").error, 0);  // 10 % off 4.00
  EXPECT_EQ(Run(79).data, "0000000360");
  EXPECT_EQ(Run(86).data.substr(26, 11), "00000003601");  // the status shows the open receipt
  EXPECT_EQ(Run(39).data, "0000000360");
  const TAnswer paid = Run(81,
                           "0"
                           "0000000500");
  ASSERT_EQ(paid.error, 0);
  // 5.00 paid against 3.60 leaves 1.40 in change, while the drawer keeps only the 3.60.
  EXPECT_EQ(paid.data, "0000000140");
  EXPECT_FALSE(m.State().receipt.open);
  EXPECT_EQ(m.State().receipt_no, receipt + 1);
  EXPECT_EQ(m.State().drawer_cash, 360);
  ASSERT_EQ(m.State().journal.size(), documents + 1);
  EXPECT_TRUE(LastDocument().fiscal);
  EXPECT_TRUE(Printed(LastDocument(), "CHLIEB"));
  EXPECT_TRUE(Printed(LastDocument(), "ZLAVA 10,00%"));
  EXPECT_TRUE(Printed(LastDocument(), "VYDAVOK"));
  EXPECT_EQ(Run(68).data,
            "0000000360"
            "0001");
  ASSERT_EQ(Run(72).error, 0);  // a copy
  EXPECT_TRUE(Printed(LastDocument(), "KOPIA"));
  EXPECT_FALSE(LastDocument().fiscal);
}

TEST_F(SaleCommands, CorrectionsRefundsAndVoids) {
  ASSERT_EQ(Run(73,
                "1001000"
                "00000200")
                .error,
            0);
  ASSERT_EQ(Run(73,
                "1001000"
                "00000300")
                .error,
            0);
  // After 2.00 + 3.00, command 75 drops the last item. Then 74 takes off 0.50 and 90 adds 0.10,
  // which gives 1.60.
  ASSERT_EQ(Run(75).error, 0);  // the 3.00 comes off
  ASSERT_EQ(Run(74,
                "1001000"
                "00000050")
                .error,
            0);
  ASSERT_EQ(Run(90, "+00000010").error, 0);
  EXPECT_EQ(Run(79).data, "0000000160");
  ASSERT_EQ(Run(78).error, 0);
  EXPECT_FALSE(m.State().receipt.open);
  EXPECT_TRUE(Printed(LastDocument(), "ZRUSENY DOKLAD"));
  EXPECT_FALSE(LastDocument().fiscal);
  // The receipt is voided before any payment, so the drawer stays at zero.
  EXPECT_EQ(m.State().drawer_cash, 0);
}

TEST_F(SaleCommands, RefusalsLeaveTheReceiptAsItWas) {
  struct Case {
    const char* legend;
    int cmd;
    std::string data;
    int error;
  } cases[] = {
      {"payment without a receipt", 81, "00000000000", kErrBadData},
      {"department 9", 73,
       "9001000"
       "00000100",
       kErrNoDepartment},
      {"quantity not digits", 73,
       "100x000"
       "00000100",
       kErrBadData},
      {"too short", 73, "1001000", kErrDataLength},
      {"paid out more than the drawer holds", 84, "0000000001", kErrBadData},
  };
  // These are checked before any receipt is open, so the drawer is still empty and paying out even
  // 0.01 is refused.
  for (const auto& c : cases) EXPECT_EQ(Run(c.cmd, c.data).error, c.error) << c.legend;
  ASSERT_EQ(Run(73,
                "1001000"
                "00000100")
                .error,
            0);
  EXPECT_EQ(Run(77, "1001").error, kErrBadData);  // above the 10.00 % increase limit
  // A 1.01 reduction would take the 1.00 total below zero.
  EXPECT_EQ(Run(90, "-00000101").error, kErrBadData);
  EXPECT_EQ(Run(81,
                "0"
                "0000000099")
                .error,
            kErrBadData);
  EXPECT_EQ(Run(83, "0000000100").error, kErrBadData);  // not while a receipt is open
  // The total is still 1.00, so none of the refusals above changed the receipt.
  EXPECT_EQ(Run(79).data, "0000000100");
  ASSERT_EQ(Run(70, "9000").error, kErrNoClerk);  // the clerk logs out
  EXPECT_EQ(Run(73,
                "1001000"
                "00000100")
                .error,
            kErrNoClerk);
}

}  // namespace
}  // namespace orvx::sim
