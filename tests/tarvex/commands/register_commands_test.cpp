// Each command family against the simulated register over a pseudo-terminal:
// answers read back into texts and records, state that survives round trips,
// and the register's refusals coming back as its error numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/codepage.h"
#include "sim/register_clock.h"
#include "tarvex/commands/block_commands.h"
#include "tarvex/commands/clock_commands.h"
#include "tarvex/commands/fiscal_commands.h"
#include "tarvex/commands/journal_commands.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/parameter_commands.h"
#include "tarvex/commands/report_commands.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tests/support/register_fixture.h"

namespace orvx {
namespace {

using testing::TOrvRegisterFixture;
using testing::TRegisterFixture;

// Reads the transfer buffer as text up to its first NUL.
std::string BufferText() { return reinterpret_cast<const char*>(TransferBuffer); }

// The text is copied without its own NUL, so what follows it is whatever ClearTransferBuffer left.
void PutText(const std::string& s) {
  ClearTransferBuffer();
  std::memcpy(TransferBuffer, s.data(), s.size());
}

char* Buffer() { return reinterpret_cast<char*>(TransferBuffer); }

class Status : public TRegisterFixture {};

// Values placed in the simulated state must appear in the parsed records: a due Z report gives
// ZReport 1, and receipt 77 comes back as is.
TEST_F(Status, RecordsComeFromTheRegistersState) {
  Model([](sim::TRegisterModel& m) {
    m.State().z_report_due = true;
    m.State().receipt_no = 77;
  });
  THWStatus hw;
  TSWStatus sw;
  GetHWStatus(hw);
  GetSWStatus(sw);
  EXPECT_TRUE(shown_errors_.empty());
  EXPECT_EQ(hw.Device, u"STD");
  EXPECT_EQ(hw.Mode, 1);
  EXPECT_EQ(hw.ZReport, 1);
  EXPECT_EQ(hw.ZReportNum, 2);
  EXPECT_EQ(hw.BatteryVoltage, u"3.05");
  EXPECT_EQ(sw.FM_SW_ver, u"02.20");
  EXPECT_EQ(sw.FM_ReceiptNo, 77);
  EXPECT_EQ(sw.FM_NeedZReport, 1);
  const int64_t reg_now = sim::RegisterNow(State());
  // FM_DateTime counts seconds from 1899-12-30, and the 25569-day shift moves it to the Unix
  // epoch. The two-second margin covers the time the round trip takes.
  const int64_t from_status = sw.FM_DateTime.seconds - int64_t{25569} * 86400;  // 1899-12-30 -> 1970-01-01
  EXPECT_LE(std::llabs(reg_now - from_status), 2);
}

// On a refusal GetHWStatus leaves the record unchanged, shows the error once with its number and
// text, and then sends 29.
TEST_F(Status, RefusalIsShownClearedAndLeavesTheRecord) {
  Model([](sim::TRegisterModel& m) {
    m.Handle(85, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::Error(79); });
  });
  THWStatus hw;
  hw.Device = u"old";
  GetHWStatus(hw);
  EXPECT_EQ(hw.Device, u"old");
  ASSERT_EQ(shown_errors_.size(), 1u);
  EXPECT_EQ(shown_errors_[0].code, 79);
  EXPECT_EQ(shown_errors_[0].text, Utf8ToUtf16("Chyba: 79\r\nNie je FM, adresa, alebo datová zbernica má skrat"));
  EXPECT_EQ(Commands(), (std::vector<int>{85, 29}));
}

// The Read variants only return the register's number. They show nothing and send no 29, and a
// failure in one read does not stop the next.
TEST_F(Status, ReadsReturnTheCodeAndShowNothing) {
  Model([](sim::TRegisterModel& m) {
    m.Handle(85, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::Error(79); });
  });
  THWStatus hw;
  hw.Device = u"old";
  EXPECT_EQ(ReadHWStatus(hw), 79);
  EXPECT_EQ(hw.Device, u"old");
  TSWStatus sw;
  EXPECT_EQ(ReadSWStatus(sw), 0);
  EXPECT_EQ(sw.FM_SW_ver, u"02.20");
  EXPECT_TRUE(shown_errors_.empty());
  EXPECT_EQ(Commands(), (std::vector<int>{85, 86})) << "no error clear";
}

// A date with letters throws std::invalid_argument out of GetSWStatus before any error is shown.
TEST_F(Status, NonNumericDateEscapesGetSWStatus) {
  Model([](sim::TRegisterModel& m) {
    m.Handle(86, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::Ok("0101xx26120000"); });
  });
  TSWStatus sw;
  EXPECT_THROW(GetSWStatus(sw), std::invalid_argument);
  EXPECT_TRUE(shown_errors_.empty());
}

class Parameters : public TRegisterFixture {};

// A Transfer call whose text starts with a write request sends the rest. A read request replaces
// the text with the register's answer. Each write is checked by a later read.
TEST_F(Parameters, WritesReadBackAfterOwnerLogin) {
  ASSERT_EQ(OwnerLogin(""), 0);
  ASSERT_EQ(SetFooterLine(2, "Dovidenia"), 0);
  ASSERT_EQ(SetTaxRates("2300190005000000"), 0);
  PutText("1101011" "00");
  ASSERT_EQ(TransferSystemFlags(Buffer()), 0);
  // The flags text starts with '1', and the read at the end returns the remaining eight
  // characters.
  EXPECT_EQ(BufferText(), "110101100") << "a write leaves the text alone";
  PutText("1" "0250" "0100");
  ASSERT_EQ(TransferLimits(Buffer()), 0);
  // For currency the text "0" "4" writes and "1" "4" reads, and the read returns the written
  // fields after the "4".
  PutText("0" "4" "Koruna    " "000251230" "2" "1");
  ASSERT_EQ(TransferCurrency(Buffer()), 0);
  PutText("1" "3" "123" "Jana      ");
  ASSERT_EQ(TransferClerk(Buffer()), 0);
  PutText("1" "12345123");
  ASSERT_EQ(TransferDepartmentTax(Buffer()), 0);

  ClearTransferBuffer();
  ASSERT_EQ(ReadFooter(TransferBuffer), 0);
  EXPECT_EQ(BufferText(), sim::Fit("DAKUJEME ZA NAKUP", 32) + sim::Fit("Dovidenia", 32));
  ClearTransferBuffer();
  ASSERT_EQ(ReadTaxRates(TransferBuffer), 0);
  // Sixteen characters were written and twenty come back, with four zeros at the end.
  EXPECT_EQ(BufferText(), "23001900050000000000");
  PutText("0");
  ASSERT_EQ(TransferSystemFlags(Buffer()), 0);
  EXPECT_EQ(BufferText(), "10101100");
  PutText("0");
  ASSERT_EQ(TransferLimits(Buffer()), 0);
  EXPECT_EQ(BufferText(), "02500100");
  PutText("1" "4" + std::string(21, '0'));
  ASSERT_EQ(TransferCurrency(Buffer()), 0);
  EXPECT_EQ(BufferText(), "4" "Koruna    " "000251230" "2" "1");
  PutText("0" "1" + std::string(13, '0'));
  ASSERT_EQ(TransferClerk(Buffer()), 0);
  // Clerk records are 13 characters each, starting with clerk 1, so clerk 3 begins at offset 26.
  EXPECT_EQ(BufferText().substr(26, 13), "123Jana      ");
  PutText("0" + std::string(8, '0'));
  ASSERT_EQ(TransferDepartmentTax(Buffer()), 0);
  EXPECT_EQ(BufferText(), "12345123");
  // Setting the tax rates once counts as one change.
  EXPECT_EQ(State().tax_rate_changes, 1);
  // The new clerk password is the one the register now takes.
  EXPECT_EQ(ClerkLogin(3, "123"), 0);
}

// Without a login the register refuses reads with 136 and the header with 137. After a service
// login it still judges each value. A due Z report blocks tax rates and density with 30 and leaves
// the density at '5' until PrintZReport clears it.
TEST_F(Parameters, RegisterRefusals) {
  PutText("0");
  EXPECT_EQ(TransferSystemFlags(Buffer()), 136) << "programming mode needed";
  EXPECT_EQ(BufferText(), "0") << "a refused read leaves the text alone";
  EXPECT_EQ(SetHeaderLine(1, "x"), 137) << "service mode needed";
  ASSERT_EQ(ServiceLogin(""), 0);
  EXPECT_EQ(SetHeaderLine(6, "x"), 32);
  EXPECT_EQ(SetBarcodeType(30, 1), 20);
  EXPECT_EQ(SetPrinterDensity("55"), 139);
  Model([](sim::TRegisterModel& m) { m.State().z_report_due = true; });
  EXPECT_EQ(SetTaxRates("0000000000000000"), 30);
  EXPECT_EQ(SetPrinterDensity("7"), 30);
  EXPECT_EQ(State().print_density, '5');
  ASSERT_EQ(PrintZReport(), 0);
  EXPECT_EQ(SetPrinterDensity("7"), 0);
  EXPECT_EQ(SetHeaderLine(1, "Nova hlavicka"), 0);
  ClearTransferBuffer();
  ASSERT_EQ(ReadHeader(TransferBuffer), 0);
  EXPECT_EQ(BufferText().substr(0, 32), sim::Fit("Nova hlavicka", 32));
}

// The longest answer fills the documented 1016 bytes exactly; the NUL
// follows only a shorter one.
TEST_F(Parameters, ReadsStayInsideTheAnswerBuffer) {
  struct TCase {
    const char* what;
    int cmd;
    std::string request;
    int32_t (*transfer)(char*);
  };
  // Each command gets answers of the full kMaxAnswerData and of one byte less.
  const TCase cases[] = {
      {"flags", 10, "0", TransferSystemFlags},
      {"limits", 57, "0", TransferLimits},
      {"currency", 58, "11" + std::string(21, '0'), TransferCurrency},
      {"clerks", 50, "01" + std::string(13, '0'), TransferClerk},
      {"department taxes", 55, "0", TransferDepartmentTax},
  };
  ASSERT_EQ(OwnerLogin(""), 0);
  for (const auto& c : cases) {
    for (const size_t length : {link::kMaxAnswerData, link::kMaxAnswerData - 1}) {
      const std::string answer(length, 'a');
      Model([&](sim::TRegisterModel& m) {
        m.Handle(c.cmd,
                 [answer](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::Ok(answer); });
      });
      // Eight 'g' bytes past kMaxAnswerData act as a guard band the transfer must never touch.
      std::vector<char> buf(link::kMaxAnswerData + 8, 'g');
      // The request is copied with its NUL, as the Transfer functions read it.
      std::memcpy(buf.data(), c.request.c_str(), c.request.size() + 1);
      ASSERT_EQ(c.transfer(buf.data()), 0) << c.what;
      EXPECT_EQ(std::string(buf.data(), length), answer) << c.what;
      EXPECT_EQ(std::string(buf.data() + link::kMaxAnswerData, 8), "gggggggg")
          << c.what << " wrote past the buffer";
      if (length < link::kMaxAnswerData) {
        EXPECT_EQ(buf[length], '\0') << c.what;
      }
    }
  }
}

class Fiscal : public TRegisterFixture {};

// Each step is refused until the step before it has succeeded, and a wrong DKP in the confirmation
// or the entry is refused. After fiscal mode, the company number and a second entry both get 138.
// The status then shows mode 0 and the DKP padded with zeros to 16.
TEST_F(Fiscal, WizardSequenceEntersFiscalModeOnce) {
  ASSERT_EQ(ServiceLogin(""), 0);
  EXPECT_EQ(EnterFiscalMode("AB12"), 32) << "no IČO yet";
  ASSERT_EQ(SetCompanyNumber("12345678"), 0);
  EXPECT_EQ(SetTaxId(3, "2020123456"), 51);
  ASSERT_EQ(SetTaxId(2, "2020123456"), 0);
  EXPECT_EQ(SetIdCode("1"), 46);
  ASSERT_EQ(SetIdCode("AB12"), 0);
  EXPECT_EQ(EnterFiscalMode("AB12"), 73) << "DKP not confirmed";
  EXPECT_EQ(ConfirmNumber("AB13"), 56);
  ASSERT_EQ(ConfirmNumber("AB12"), 0);
  EXPECT_EQ(EnterFiscalMode("AB13"), 48);
  ASSERT_EQ(EnterFiscalMode("AB12"), 0);
  EXPECT_EQ(SetCompanyNumber("87654321"), 138);
  EXPECT_EQ(EnterFiscalMode("AB12"), 138);
  THWStatus hw;
  GetHWStatus(hw);
  EXPECT_EQ(hw.Mode, 0);
  EXPECT_EQ(hw.DKP, u"AB12000000000000");
  EXPECT_EQ(hw.TaxID, u"2020123456");
}

class Blocks : public TRegisterFixture {};

const std::string kPluA = "12345678901234" "Rozok           " "0000000015" "1" "0000001000";
const std::string kPluB = "00000000000099" "Minus           " "-000000250" "8" "-000000003";

TEST_F(Blocks, PluBlockRoundTripsByteForByte) {
  // Eight 51-character records make 408 characters: two real PLUs, the zero filler and five blank
  // slots.
  const std::string records = kPluA + kPluB + std::string(51, '0') + std::string(5 * 51, ' ');
  // The text "1" writes and "0374" picks the block. Block 374 holds PLUs 2992 to 2999 at eight per
  // block.
  PutText("10374" + records);  // the last block of 3000 PLUs
  ASSERT_EQ(TransferPluBlock(Buffer()), 0);
  const std::string sent = reg_.Requests().back().data;
  const auto stored = State().plu;
  // Each stored 32-byte record must equal the matching slice of the sent data, which starts 3
  // bytes in.
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(std::string(stored[374 * 8 + i].begin(), stored[374 * 8 + i].end()), sent.substr(3 + i * 32, 32))
        << "record " << i;
  }
  // The read returns all 413 characters as written, blank slots included, followed by a NUL.
  PutText("00374" + std::string(408, '0'));
  ASSERT_EQ(TransferPluBlock(Buffer()), 0);
  EXPECT_EQ(std::string(Buffer(), 413), "00374" + records);
  EXPECT_EQ(Buffer()[413], '\0');
}

// Block 375 lies past the last block, so a write is refused with 31 and a read with 42, and the
// text is left unchanged.
TEST_F(Blocks, PluBlockOutsideTheTableIsRefused) {
  PutText("10375" + std::string(408, ' '));
  EXPECT_EQ(TransferPluBlock(Buffer()), 31);
  PutText("00375" + std::string(408, '0'));
  EXPECT_EQ(TransferPluBlock(Buffer()), 42);
  EXPECT_EQ(std::string(Buffer(), 5), "00375") << "the text is left alone";
  // a department byte the register does not know
  std::string bad = kPluA;
  // Department '9' is beyond what the register accepts, so the whole block is refused with 54 and
  // the first slot keeps its empty 0xFF.
  bad[40] = '9';
  PutText("10000" + bad + std::string(7 * 51, ' '));
  EXPECT_EQ(TransferPluBlock(Buffer()), 54);
  EXPECT_EQ(State().plu[0][0], 0xFF) << "nothing of a refused block is stored";
}

TEST_F(Blocks, DepartmentsRoundTripAndReadWritesTheNul) {
  std::string depts;
  // Each department text is 40 characters: an 18-character name, tax, flag, a 10-digit price and a
  // 10-character limit. The eighth one has a blank limit.
  for (int i = 1; i <= 8; ++i) {
    depts += sim::Fit("Oddiel " + std::to_string(i), 18) + std::to_string(i % 5 + 1) + std::to_string(i % 2) +
             "000000" + std::to_string(1000 + i) + (i == 8 ? std::string(10, ' ') : "-000000001");
  }
  // The eighth record's blank limit is replaced with zeros before sending, and these are the
  // characters the read is expected to return.
  depts.replace(7 * 40 + 30, 10, "0000000000");
  PutText("1" + depts);
  ASSERT_EQ(TransferDepartments(Buffer()), 0);
  // Filling with 'z' and placing a NUL at 321 shows that the read writes its own NUL at 320 and
  // touches nothing after it.
  std::memset(TransferBuffer, 'z', kTransferBufferSize);
  std::memcpy(TransferBuffer, ("0" + std::string(320, '0')).data(), 321);
  TransferBuffer[321] = 0;
  ASSERT_EQ(TransferDepartments(Buffer()), 0);
  EXPECT_EQ(std::string(Buffer(), 320), depts);
  EXPECT_EQ(Buffer()[320], '\0');
  EXPECT_EQ(Buffer()[321], '\0') << "the old terminator is still there";
}

// A 100-byte answer cannot hold eight department records, so the read fails with -3 and leaves the
// request text as it was.
TEST_F(Blocks, ShortReadAnswerIsAnError) {
  Model([](sim::TRegisterModel& m) {
    m.Handle(49, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::Ok(std::string(100, 'x')); });
  });
  const std::string request = "0" + std::string(320, '0');
  PutText(request);
  EXPECT_EQ(TransferDepartments(Buffer()), -3);
  EXPECT_EQ(BufferText(), request);
}

class OrvBlocks : public TOrvRegisterFixture {};

// The ORV register holds 5000 PLUs, so block 624 (PLUs 4992 to 4999) is the last and 625 is
// refused with 31.
TEST_F(OrvBlocks, FiveThousandPlus) {
  PutText("10624" + kPluA + std::string(7 * 51, ' '));
  ASSERT_EQ(TransferPluBlock(Buffer()), 0);
  EXPECT_EQ(State().plu.size(), 5000u);
  PutText("10625" + kPluA + std::string(7 * 51, ' '));
  EXPECT_EQ(TransferPluBlock(Buffer()), 31);
}

class Reports : public TRegisterFixture {};

// Each report puts its title line on the simulated paper. The Z report takes the next number, 3,
// and the text line is printed last.
TEST_F(Reports, PrintedOnPaperAndCounted) {
  ASSERT_EQ(PrintXReport(), 0);
  ASSERT_EQ(PrintZReport(), 0);
  ASSERT_EQ(PrintClerkReport(), 0);
  ASSERT_EQ(PrintDrawerReport(), 0);
  ASSERT_EQ(PrintTextLine("Riadok na papier"), 0);
  const auto s = State();
  auto printed = [&](const std::string& text) {
    return std::find(s.paper.begin(), s.paper.end(), sim::Fit(text, 32)) != s.paper.end();
  };
  EXPECT_TRUE(printed("X DENNA SPRAVA"));
  EXPECT_TRUE(printed("Z DENNA UZAVIERKA c.3"));
  EXPECT_TRUE(printed("POKLADNIK4          0,00"));
  EXPECT_TRUE(printed("X DENNA SPRAVA ZASUVKY"));
  EXPECT_EQ(s.paper.back(), sim::Fit("Riadok na papier", 32));
  EXPECT_EQ(s.z_report_number, 3);
}

TEST_F(Reports, JournalModuleAndDisplay) {
  // A fresh register refuses to open the module with 126. A close with the wrong password is
  // refused with 18, and an empty one closes it.
  EXPECT_EQ(OpenJournalModule(""), 126) << "a fresh register's journal runs with its old documents";
  EXPECT_EQ(CloseJournalModule("1111"), 18);
  EXPECT_EQ(CloseJournalModule(""), 0);
  EXPECT_EQ(PrintJournalModuleInfo(), 0);
  // The module info reports the six documents of the simulated journal.
  EXPECT_EQ(State().paper.back(), sim::Fit("DOKLADOV: 6", 32));
  EXPECT_EQ(OpenJournalModule(""), 0);
  EXPECT_EQ(PrintJournalZInfo(), 0);
  EXPECT_EQ(DisplayText(0, 1, "upload ej 1"), 0);
  EXPECT_EQ(DisplayText(1, 0, "upload 1,5"), 0);
  auto s = State();
  EXPECT_EQ(s.display[0], sim::Fit("upload ej 1", 16));
  EXPECT_EQ(s.customer_display, "upload      1,5 ");
  EXPECT_EQ(DisplayControl(6), 0);
  // After DisplayControl(6) the first line of the operator display is blank.
  EXPECT_EQ(State().display[0], std::string(16, ' '));
}

class Clock : public TRegisterFixture {};

// The default model refuses clock setting before a service login with 137, then judges each value.
// A time two hours ahead gets 129, and a time 30 minutes ahead is accepted and moves the clock
// offset by about 1800 s.
TEST_F(Clock, DefaultModelNeedsServiceModeAndJudgesTheValues) {
  const TCivilTime now = SecondsToCivil(sim::RegisterNow(State()));
  const std::string today = FormatCivil(kDigitsDdMmYyyy, now);
  EXPECT_EQ(SetDate(today.c_str()), 137);
  ASSERT_EQ(ServiceLogin(""), 0);
  EXPECT_EQ(SetDate("31022030"), 21);
  EXPECT_EQ(SetDate("01011999"), 113) << "before the last document";
  EXPECT_EQ(SetTime("2560"), 19);
  const TCivilTime far = SecondsToCivil(sim::RegisterNow(State()) + 2 * 3600);
  TCivilTime later = SecondsToCivil(sim::RegisterNow(State()) + 1800);
  // Both time checks are skipped when the shifted time falls on another day, since the test must
  // not cross midnight.
  if (far.day == now.day) {
    EXPECT_EQ(SetTime(FormatCivil(kDigitsHhMmSs, far).c_str()), 129);
  }
  if (later.day == now.day) {
    ASSERT_EQ(SetTime(FormatCivil(kDigitsHhMmSs, later).c_str()), 0);
    EXPECT_NEAR(static_cast<double>(State().clock_offset_s), 1800.0, 3.0);
  }
  const TCivilTime next_year = {now.year + 1, 1, 1};
  // New Year's Day of next year is accepted, and the software status then reports that date.
  ASSERT_EQ(SetDate(FormatCivil(kDigitsDdMmYyyy, next_year).c_str()), 0);
  TSWStatus sw;
  GetSWStatus(sw);
  EXPECT_EQ(FormatCivil("dd.MM.yyyy", DecodeDateTime(sw.FM_DateTime)), "01.01." + std::to_string(now.year + 1));
}

}  // namespace
}  // namespace orvx
