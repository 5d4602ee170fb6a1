// The simulated register's service commands on the model itself: passwords,
// dumps, and the codes the catalogue gives to two commands, told apart by
// their data.
#include <gtest/gtest.h>

#include <string>

#include "sim/fiscal_memory.h"
#include "sim/register_model.h"

namespace orvx::sim {
namespace {

TEST(ServiceCommands, NewPasswordsTakeEffect) {
  TRegisterModel m;
  EXPECT_EQ(m.Execute(11, "12345678").error, kErrLoginServiceMode);
  ASSERT_EQ(m.Execute(1, "47150926").error, 0);
  ASSERT_EQ(m.Execute(11, "1234    ").error, 0);
  EXPECT_EQ(m.Execute(11, "        ").error, kErrBadData);
  EXPECT_EQ(m.Execute(1, "47150926").error, kErrServicePassword);
  EXPECT_EQ(m.Execute(1, "1234    ").error, 0);
  ASSERT_EQ(m.Execute(52, "0042").error, 0);
  EXPECT_EQ(m.Execute(51, "6827").error, kErrBadPassword);
  EXPECT_EQ(m.Execute(51, "0042").error, 0);
}

TEST(ServiceCommands, DumpsAnswerABlockOfMemory) {
  TRegisterModel m;
  const auto& s = m.State();
  EXPECT_EQ(m.Execute(27, "0000").data, s.loader.boot_area.substr(0, 256));
  EXPECT_EQ(m.Execute(28, "0001").data, FiscalMemoryImage(s).substr(256, 256));
  EXPECT_EQ(m.Execute(44, "0000").data, std::string(256, '\xFF'));  // no PLU programmed
  EXPECT_EQ(m.Execute(28, "9999").data, std::string(256, '\xFF'));
  EXPECT_EQ(m.Execute(27, "00x0").error, kErrBadData);
}

TEST(ServiceCommands, SharedCodesAreToldApartByTheirData) {
  TRegisterModel m;
  EXPECT_EQ(m.Execute(21, "").data.size(), 14u);  // the terminal clock
  const size_t paper = m.State().paper.size();
  ASSERT_EQ(m.Execute(21, "00010002").error, 0);  // the fiscal memory's Z reports 1 and 2
  EXPECT_EQ(m.State().paper.size(), paper + 3);
  EXPECT_GT(m.Execute(86, "").data.size(), 40u);                     // the software status
  EXPECT_EQ(m.Execute(86, "AT+CGATT=1").error, kErrUnknownCommand);  // no GPRS module
  ASSERT_EQ(m.Execute(43, "").error, 0);
  EXPECT_EQ(m.State().journal.back().lines.front().text, "EJ Z-INFO");
  ASSERT_EQ(m.Execute(43, "00010001").error, 0);  // a copy of receipt 1 of period 1
  EXPECT_EQ(m.State().journal.back().lines.front().text, "EJ KOPIE DOKLADOV");
  EXPECT_EQ(m.Execute(43, "00090001").error, kErrJournalNotFound);
  EXPECT_EQ(m.Execute(28, "SK1234567890").error, kErrBadData);  // a buyer needs an open receipt
}

TEST(ServiceCommands, TheTerminalClockKeepsWhatWasSet) {
  TRegisterModel m;
  ASSERT_EQ(m.Execute(20,
                      "24122030"
                      "120000")
                .error,
            0);
  EXPECT_EQ(m.Execute(21, "").data.substr(0, 12), "241220301200");
  EXPECT_EQ(m.Execute(20,
                      "32122030"
                      "120000")
                .error,
            kErrDateSet);
}

}  // namespace
}  // namespace orvx::sim
