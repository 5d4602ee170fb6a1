// What each command function puts on the line, and the inputs it refuses
// before sending anything. The register's answers do not matter here.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/clock.h"
#include "tarvex/commands/block_commands.h"
#include "tarvex/commands/clock_commands.h"
#include "tarvex/commands/fiscal_commands.h"
#include "tarvex/commands/journal_commands.h"
#include "tarvex/commands/parameter_commands.h"
#include "tarvex/commands/report_commands.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tests/support/register_fixture.h"

namespace orvx {
namespace {

using testing::TRegisterFixture;

// An in/out text in a buffer of the size the functions require.
struct TText {
  // Zero-filled, so the copied text ends at the first NUL after it. Every text passed here is
  // shorter than kTransferBufferSize.
  char buf[kTransferBufferSize] = {};
  explicit TText(const std::string& s) { std::memcpy(buf, s.data(), s.size()); }
};

// Each wrapper builds a temporary TText that lives until the end of the full expression, so the
// buffer stays valid for the whole call. Anything the function writes back into it is thrown away.
int32_t Flags(const std::string& t) { return TransferSystemFlags(TText(t).buf); }
int32_t Limits(const std::string& t) { return TransferLimits(TText(t).buf); }
int32_t Currency(const std::string& t) { return TransferCurrency(TText(t).buf); }
int32_t Clerk(const std::string& t) { return TransferClerk(TText(t).buf); }
int32_t DeptTax(const std::string& t) { return TransferDepartmentTax(TText(t).buf); }
// The refused pointer defaults to nullptr. Only the read-back test passes one, to learn which
// record was refused.
int32_t Plu(const std::string& t, int32_t* refused = nullptr) { return TransferPluBlock(TText(t).buf, refused); }
int32_t Depts(const std::string& t, int32_t* refused = nullptr) { return TransferDepartments(TText(t).buf, refused); }

// The answer buffer is discarded here. Only the request the call sends, and what it does to count,
// are checked.
int32_t Journal(const char* mode, const char* kind, const char* start, const char* subtype, const char* range) {
  // A sentinel value: a failing call that still writes count is caught below.
  int32_t count = 12345;
  uint8_t answer[kTransferBufferSize];
  const int32_t r = ReadJournalBlock(mode, kind, start, count, answer, subtype, range);
  // On success the count is whatever the register reported, so it is checked only on failure.
  if (r != 0) {
    EXPECT_EQ(count, 12345) << "count changed on failure";
  }
  return r;
}

// One expected request: a label, the call, the command number and the exact data the register must
// receive.
struct TSent {
  const char* what;
  std::function<int32_t()> call;
  int cmd;
  std::string data;
};

class CommandData : public TRegisterFixture {};

// range12 is captured by reference in the journal case, and it outlives the cases vector because
// both are in this scope.
TEST_F(CommandData, EachFunctionSendsItsCommandAndData) {
  const std::string range12 = "000100010003";
  // Texts are cut or padded to fixed widths. The 40-character header goes as its two-character
  // prefix plus 32 characters, a short footer or print text is padded with spaces to 32, and a
  // single '0' for flags or limits becomes nine zeros. The company number "1234" is padded with
  // zeros to eight digits, and a DKP to sixteen.
  const std::vector<TSent> cases = {
      {"header line 3, 40 chars", [] { return SetHeaderLine(3, std::string(40, 'h').c_str()); }, 2,
       "30" + std::string(32, 'h')},
      {"footer line 2, empty", [] { return SetFooterLine(2, ""); }, 4, "2" + std::string(32, ' ')},
      {"print line", [] { return PrintTextLine("Ahoj"); }, 33, "Ahoj" + std::string(28, ' ')},
      {"tax rates as given", [] { return SetTaxRates("2000100005000000"); }, 53, "2000100005000000"},
      {"flags read padded", [] { return Flags("0"); }, 10, "000000000"},
      {"flags write as given", [] { return Flags("110101"); }, 10, "110101"},
      {"limits read padded", [] { return Limits("0"); }, 57, "000000000"},
      {"barcode 20 type 5", [] { return SetBarcodeType(20, 5); }, 56, "2005"},
      {"currency write", [] { return Currency("03CZK       000250000" "21"); }, 58, "03CZK       00025000021"},
      {"clerk read", [] { return Clerk("01" + std::string(13, '0')); }, 50, "01" + std::string(13, '0')},
      {"department taxes", [] { return DeptTax("112345111"); }, 55, "112345111"},
      {"density", [] { return SetPrinterDensity("7"); }, 9, "7"},
      {"company number", [] { return SetCompanyNumber("1234"); }, 14, "12340000"},
      {"tax id kind 2", [] { return SetTaxId(2, "2020123456"); }, 15, "22020123456"},
      {"DKP", [] { return SetIdCode("12345"); }, 16, "1234500000000000"},
      {"confirm DKP", [] { return ConfirmNumber("12345"); }, 17, "11234500000000000"},
      {"fiscal mode", [] { return EnterFiscalMode("12345"); }, 18, "1234500000000000"},
      {"open journal module, default code", [] { return OpenJournalModule(""); }, 40, "5803"},
      {"close journal module, short code", [] { return CloseJournalModule("74"); }, 41, "74  "},
      {"journal block", [&] { return Journal("A", "R", "0", "1", range12.c_str()); }, 95,
       "AR0" + range12 + "00001"},
      {"display clear line 3", [] { return DisplayControl(3); }, 31, "3"},
      {"display blank price", [] { return DisplayControl(5); }, 32, "10" + std::string(15, ' ') + "."},
      {"display clear all", [] { return DisplayControl(6); }, 30, ""},
      {"display text mode 0", [] { return DisplayText(0, 1, "upload ej 7"); }, 32, "01upload ej 7     "},
      {"display price mode 1", [] { return DisplayText(1, 0, "upload 1,5"); }, 32, "10upload      1,5 "},
      {"display mode 1, long number", [] { return DisplayText(1, 0, "x 1234567890"); }, 32,
       "10x 1234 34567890 "},
      {"display text mode 2", [] { return DisplayText(2, 2, "abc"); }, 32, "22abc" + std::string(13, ' ')},
      {"date as given", [] { return SetDate("3102201"); }, 8, "3102201"},
      {"time as given", [] { return SetTime("120000"); }, 7, "120000"},
      {"Z report", [] { return PrintZReport(); }, 64, ""},
  };
  // The log is emptied first so that exactly the requests of this call are counted. The return
  // value is ignored because only the wire contents matter here.
  for (const auto& c : cases) {
    reg_.ClearRequests();
    c.call();
    const auto requests = reg_.Requests();
    // ASSERT ends the test here, since requests[0] would not exist for a call that sent nothing.
    ASSERT_EQ(requests.size(), 1u) << c.what;
    EXPECT_EQ(requests[0].cmd, c.cmd) << c.what;
    EXPECT_EQ(requests[0].data, c.data) << c.what;
  }
}

TEST_F(CommandData, BlocksOnTheWire) {
  // PLU block 300 with one record and seven blank slots.
  const std::string plu = "00000000000042" "Syr             " "0000000150" "2" "0000000000";
  // The input is mode '1', block "0300", then eight 51-character records (14-digit code,
  // 16-character name, 10-digit price, a department digit, 10-digit stock). That gives 5 + 8*51 =
  // 413 characters.
  Plu("10300" + plu + std::string(7 * 51, ' '));
  auto requests = reg_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string& d = requests[0].data;
  // The size works out as 3 head bytes plus 8 records of 32 bytes each: 3 + 256 = 259.
  ASSERT_EQ(d.size(), 259u);
  // The mode stays the character '1'. Block 300 goes as two bytes, 0x01 0x2C (1*256 + 44).
  EXPECT_EQ(d.substr(0, 3), std::string("1\x01\x2C", 3));
  // The 14 code digits are packed two per byte into seven bytes, so the trailing "42" becomes the
  // byte 0x42.
  EXPECT_EQ(d.substr(3, 7), std::string("\0\0\0\0\0\0\x42", 7));
  // Offset 26 follows the 3 head bytes, the 7 code bytes and the 16 name bytes. In this span the
  // price 150 shows as 0x96.
  EXPECT_EQ(d.substr(26, 5), std::string("\0\0\0\x96\x01", 5));
  // Offset 35 is 3 + 32, the end of the first record. Each of the seven blank slots goes as 32
  // bytes of 0xFF: 7*32 = 224.
  EXPECT_EQ(d.substr(35), std::string(224, '\xFF'));

  reg_.ClearRequests();
  // Department input is a mode character plus eight 40-character records: 1 + 320 characters.
  Depts("0" + std::string(320, '0'));  // a read sends zero records
  requests = reg_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // A read carries no encoded records, only the mode and 256 NUL bytes.
  EXPECT_EQ(requests[0].data, "0" + std::string(256, '\0'));
}

// Every case must return -2. The single check after the loop shows that no refused call reached
// the line.
TEST_F(CommandData, RefusedInputsSendNothing) {
  const std::vector<std::pair<const char*, std::function<int32_t()>>> cases = {
      {"flags, bad mode", [] { return Flags("2"); }},
      {"flags, empty", [] { return Flags(""); }},
      {"limits, bad mode", [] { return Limits("x00000000"); }},
      {"currency, 22 chars", [] { return Currency("0" + std::string(21, '1')); }},
      {"currency 7", [] { return Currency("07" + std::string(21, '0')); }},
      {"currency, bad mode", [] { return Currency("21" + std::string(21, '0')); }},
      {"clerk 5", [] { return Clerk("05" + std::string(13, '0')); }},
      {"clerk, bad mode", [] { return Clerk("21"); }},
      {"department taxes, bad mode", [] { return DeptTax("x"); }},
      {"density 0", [] { return SetPrinterDensity("0"); }},
      {"density empty", [] { return SetPrinterDensity(""); }},
      {"departments, 320 chars", [] { return Depts("1" + std::string(319, ' ')); }},
      {"departments, bad mode", [] { return Depts("2" + std::string(320, ' ')); }},
      {"PLU block, bad mode", [] { return Plu("20000" + std::string(408, ' ')); }},
      {"PLU block, block not a number", [] { return Plu("10x00" + std::string(408, ' ')); }},
      {"PLU block, negative block", [] { return Plu("1-001" + std::string(408, ' ')); }},
      {"PLU block, 412 chars", [] { return Plu("10000" + std::string(407, ' ')); }},
      {"journal, empty mode", [] { return Journal("", "R", "0", "0", ""); }},
      {"journal, bad kind", [] { return Journal("N", "X", "0", "0", ""); }},
      {"journal, bad start", [] { return Journal("N", "R", "2", "0", ""); }},
      {"journal, bad subtype", [] { return Journal("N", "R", "0", "5", ""); }},
      {"display 7", [] { return DisplayControl(7); }},
      {"display 0", [] { return DisplayControl(0); }},
      {"display text mode 3", [] { return DisplayText(3, 1, "x"); }},
  };
  for (const auto& [what, call] : cases) EXPECT_EQ(call(), -2) << what;
  EXPECT_TRUE(reg_.Requests().empty());
}

// What a read-back shows as '?' - a byte no digit says, a number too large
// for its field - would go back as another value; such a block is refused.
TEST_F(CommandData, ReadBackThatCannotGoBackIsRefused) {
  const std::string plu = "00000000000042" "Syr?            " "0000000150" "2" "0000000000";
  const std::string dept = "Pecivo?           " "1" "0" "0000000250" "0000000000";
  // `record` with `mark` written from `at`, in slot `slot` of a block of blank records.
  auto block = [](std::string record, size_t at, const std::string& mark, size_t slot) {
    record.replace(at, mark.size(), mark);
    std::string records(8 * record.size(), ' ');
    return records.replace(slot * record.size(), record.size(), record);
  };
  struct TCase {
    const char* what;
    bool is_plu;
    std::string records;
    int32_t record;
  };
  // PLU offsets are 30 for the price (ten characters), 40 for the department and 46 inside the
  // stock. Department offsets are 18 for the tax, 19 for the single-item flag and 30 for the
  // limit.
  const TCase cases[] = {
      {"PLU department", true, block(plu, 40, "?", 2), 2},
      {"PLU price shown as -?????????", true, block(plu, 30, "-?????????", 0), 0},
      {"PLU stock", true, block(plu, 46, "?", 7), 7},
      {"department tax", false, block(dept, 18, "?", 0), 0},
      {"department single item", false, block(dept, 19, "?", 2), 2},
      {"department limit shown as -?????????", false, block(dept, 30, "-?????????", 0), 0},
  };
  for (const auto& c : cases) {
    // Seeded with 99 so the test shows that the call wrote the index of the refused record.
    int32_t refused = 99;
    // "10000" is write mode with block 0000. "1" is write mode for departments.
    EXPECT_EQ(c.is_plu ? Plu("10000" + c.records, &refused) : Depts("1" + c.records, &refused), -2) << c.what;
    EXPECT_EQ(refused, c.record) << c.what;
  }
  // Checked before the accepted block below, which does send a request.
  EXPECT_TRUE(reg_.Requests().empty());
  int32_t refused = 99;
  // An empty mark leaves the record as it is. Its name holds a '?', and the block is accepted with
  // refused set to -1.
  EXPECT_EQ(Plu("10000" + block(plu, 0, "", 0), &refused), 0) << "a '?' in a name goes as it is";
  EXPECT_EQ(refused, -1);
  // Mode '2' is refused for the block as a whole, which is reported as -1 in refused.
  EXPECT_EQ(Plu("2" + std::string(412, ' '), &refused), -2);
  EXPECT_EQ(refused, -1) << "a refusal of the block, not of a record";
}

TEST_F(CommandData, ClosedPortGivesMinus4) {
  // With the link closed, each function tried here returns -4, even for valid input, and nothing
  // reaches the register.
  CloseLink();
  uint8_t buf[kTransferBufferSize];
  int32_t count = 0;
  EXPECT_EQ(ReadHardwareStatus(buf), -4);
  // Set to 'x' so that the failed call is seen to clear the text.
  buf[0] = 'x';
  EXPECT_EQ(ReadSoftwareStatus(buf), -4);
  EXPECT_EQ(buf[0], 0) << "a failed software status leaves an empty text";
  EXPECT_EQ(SetHeaderLine(1, "x"), -4);
  EXPECT_EQ(Depts("0" + std::string(320, '0')), -4);
  EXPECT_EQ(ReadJournalBlock("A", "R", "0", count, buf, "0", ""), -4);
  EXPECT_EQ(PrintXReport(), -4);
  EXPECT_EQ(SetTimeOrNow(""), -4);
  EXPECT_EQ(EnterFiscalMode("1"), -4);
  EXPECT_TRUE(reg_.Requests().empty());
}

// Runs against TOrvRegisterFixture's register rather than TRegisterFixture's.
class QuickClock : public testing::TOrvRegisterFixture {};

TEST_F(QuickClock, EmptyTextSendsTheComputersDateAndTime) {
  // The date is compared exactly. The time is bracketed by samples taken before and after the two
  // calls.
  const std::string before_date = FormatCivil(kDigitsDdMmYyyy, LocalNow());
  const std::string before_time = FormatCivil(kDigitsHhMmSs, LocalNow());
  EXPECT_EQ(SetDateOrToday(""), 0);
  EXPECT_EQ(SetTimeOrNow(""), 0);
  const std::string after_time = FormatCivil(kDigitsHhMmSs, LocalNow());
  const auto requests = reg_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].cmd, 8);
  EXPECT_EQ(requests[0].data, before_date);
  EXPECT_EQ(requests[1].cmd, 7);
  // Six-digit texts of equal width compare as strings in time order, so GE and LE bound the sent
  // time.
  EXPECT_GE(requests[1].data, before_time);
  EXPECT_LE(requests[1].data, after_time);
}

}  // namespace
}  // namespace orvx
