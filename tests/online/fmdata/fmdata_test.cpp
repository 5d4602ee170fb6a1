/*
 * Tests the fiscal-memory converter: the exact rounding of TaxInAmount, host-locale formatting of
 * amounts and dates, the listing Convert builds from a whole dump, and the tab-separated table
 * Extract makes from 203-byte text records. The fixture overrides the host locale before each test
 * and clears the override afterwards. Dumps start fully erased and records are placed with Put at
 * fixed offsets, so each expected line traces back to a record written here, while erased or
 * invalid slots must yield nothing. Labels come from LoadLabels, which is called before Convert.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/fmdata/convert_fm_db.h"
#include "platform/host_locale.h"
#include "tests/online/fixtures.h"

namespace online {
namespace {

using fixtures::Bcd;
using fixtures::Bytes;
using fixtures::Put;

// A Slovak-style host: decimal comma, thousands dot, d.M.yyyy and H:mm:ss.
class FmData : public ::testing::Test {
 protected:
  void SetUp() override { orvx::OverrideHostLocale(orvx::THostLocale{',', '.', "d.M.yyyy", "H:mm:ss"}); }
  // Clearing the override returns later tests to the real host locale.
  void TearDown() override { orvx::OverrideHostLocale(std::nullopt); }
  fixtures::TempDir dir;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  // Every line ends in CR LF, the last one included, which matches what SaveLines writes.
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Every case fits tax = amount * rate / (10000 + rate) rounded half to even. For example, 250 at
// 2000 gives 41.67, which rounds to 42.
TEST(TaxInAmountTest, IsExactAndRoundsHalvesToEven) {
  struct Case {
    int64_t amount, rate, tax;
  };
  const Case cases[] = {
      {12000, 2000, 2000},  // 120.00 at 20 % contains 20.00
      {27, 2000, 4},        // exactly 0.045: to even, 0.04 (binary floating point gives 0.05)
      {12027, 2000, 2004},  // exactly 20.045
      {-27, 2000, -4},      {-12027, 2000, -2004},
      {250, 2000, 42},      {100000, 1000, 9091},
      {27, 9999, 13},       {5, 0, 0},
      {281474976710655, 32767, 215659049310871},  // the largest amount and rate fields
      {-281474976710656, -65536, -332158313052967},
  };
  for (const auto& c : cases) EXPECT_EQ(TaxInAmount(c.amount, c.rate), c.tax) << c.amount << " at " << c.rate;
}

TEST_F(FmData, FormatsAmountsAndDatesTheHostsWay) {
  TEPROM_TAX converter;
  // Amounts are hundredths, and the minus sign is kept even for a value below one unit.
  EXPECT_EQ(converter.AmountText(0), "0,00");
  EXPECT_EQ(converter.AmountText(-5), "-0,05");
  EXPECT_EQ(converter.AmountText(123456789), "1.234.567,89");
  EXPECT_EQ(converter.AmountText(-100000), "-1.000,00");
  EXPECT_EQ(converter.Decimals(), ',');
  EXPECT_EQ(converter.DateS(), '.');
  // The time is left out only when hour, minute and second are all zero, so 0:00:05 keeps it.
  EXPECT_EQ(converter.DateTimeText({2024, 2, 29, 0, 0, 0}), "29.2.2024");
  EXPECT_EQ(converter.DateTimeText({2024, 2, 29, 0, 0, 5}), "29.2.2024 0:00:05");

  // A zero thousands separator turns grouping off, and the hh and tt pattern gives a 12-hour clock
  // with PM.
  orvx::OverrideHostLocale(orvx::THostLocale{'.', 0, "MM/dd/yy", "hh:mm:ss tt"});
  TEPROM_TAX c_locale;
  EXPECT_EQ(c_locale.AmountText(123456789), "1234567.89");
  EXPECT_EQ(c_locale.DateTimeText({2024, 3, 5, 13, 7, 0}), "03/05/24 01:07:00 PM");
}

// A dump with every kind of record, some erased, some invalid.
Bytes FullDump() {
  Bytes d = fixtures::ErasedDump();
  Bytes header(256, 0xFF);
  const char* texts[] = {"ORVX SHOP", "", "Main street 1", "   ", "Bratislava"};
  // There are five 32-byte header lines. The empty and blank ones are dropped from the listing,
  // leaving three names and a blank line.
  for (size_t i = 0; i < 5; ++i) Put(header, 32 * i, fixtures::Text(texts[i], 32));
  Put(d, 256, header);

  Put(d, 262528, fixtures::Text("123456789012", 12));
  Put(d, 262528 + 29, Bcd({24, 3, 15, 10, 30, 45}));  // the dated block reads the first five of these
  Put(d, 262528 + 56, fixtures::Text("1234567890123", 13));
  Put(d, 262556 + 60, fixtures::Text("FM123456", 8));

  // Tax records are 19 bytes apart. Slot 1 stays erased and slot 2 is invalid, and BP counts slots
  // from 1, so slot 3 is listed as BP:4.
  const size_t tax = 261376;
  Put(d, tax, fixtures::TaxRecord({2000, 9999, 1000, 9999, 0}, {24, 1, 1, 0, 0}));
  Put(d, tax + 2 * 19, fixtures::TaxRecord({2000, 2000, 2000, 2000, 2000}, {24, 1, 1, 0, 0}));
  d[tax + 2 * 19 + 14] = 0x1A;  // its day is not BCD
  Put(d, tax + 3 * 19, fixtures::TaxRecord({2300, 9999, 1900, 9999, 500}, {24, 6, 1, 12, 0}));

  // Reports are 121 bytes apart. Slot 2 stays erased and slot 3 has month 13, so only slots 0, 1
  // and 4 are listed.
  const size_t rep = 768;
  Put(d, rep, fixtures::DailyReport(1, {24, 3, 15, 22, 5}, 120, 3, {12000, 27, 100000, 0, 123456789},
                                    {250, 0, 0, 0, 0}, 1));
  Put(d, rep + 121, fixtures::DailyReport(2, {24, 3, 16, 21, 0}, 185, 3, {27, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 1));
  Put(d, rep + 3 * 121, fixtures::DailyReport(4, {24, 13, 1, 0, 0}, 999, 99, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, 1));
  Put(d, rep + 4 * 121, fixtures::DailyReport(5, {24, 3, 17, 20, 0}, 185, 10, {100, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 7));

  // Service records sit 15 bytes apart and reset records 10 apart, matching the sizes the builders
  // produce.
  Put(d, 258560, fixtures::ServiceRecord(2, {24, 2, 1, 9, 0}, {24, 2, 1, 11, 30}));
  Put(d, 258560 + 15, fixtures::ServiceRecord(12, {24, 2, 3, 9, 0}, {24, 2, 3, 9, 45}));
  Put(d, 260352, fixtures::ResetRecord(1, {24, 2, 2, 8, 0}));
  Put(d, 260352 + 10, fixtures::ResetRecord(3, {24, 2, 4, 0, 0}));
  return d;
}

std::vector<std::string> DailyLines(const std::string& title, const std::string& date, const std::string& bf,
                                    const std::string& rf, const std::vector<std::string>& amounts, int di) {
  // The constant SEA, SRA, SEP and SRP lines match the values DailyReport always writes.
  std::vector<std::string> l = {title, "DATUM:" + date, "BF:" + bf, "RF:" + rf, "SEA:11/12", "SRA:3/4",
                                "SEP:1.234,56", "SRP:2,50"};
  const char* names[] = {"TA", "TE", "TJ", "TK", "TM", "TU", "ZA", "ZE", "ZJ", "ZK", "ZM", "ZU",
                         "AT", "ET", "JT", "KT", "MT", "UT", "AZ", "EZ", "JZ", "KZ", "MZ", "UZ"};
  // The amounts form four groups of six: the five rates and their total for sales, tax in sales,
  // refunds, and tax in refunds.
  for (size_t i = 0; i < 24; ++i) l.push_back(std::string(names[i]) + ":" + amounts[i]);
  l.push_back("DI:" + std::to_string(di));
  return l;
}

TEST_F(FmData, ConvertListsEveryValidRecordInOrder) {
  // Only the TAXRate title is given here, yet the other titles still appear in the listing.
  fixtures::WriteFile(dir / "fm.lng", fixtures::ToBytes("[EPROM_TAX]\r\nTAXRate=TAX CHANGE\r\n"));
  fixtures::WriteFile(dir / "dump", FullDump());
  TConvertFMDb converter;
  converter.LoadLabels(dir / "fm.lng");
  ASSERT_TRUE(converter.Convert(dir / "dump"));

  std::vector<std::string> expected = {
      "ORVX SHOP", "Main street 1", "Bratislava", "",
      "IBFM=FM123456", "DATUM 15.3.2024 10:30:00", "",
      "JIB/PIB", "DATUM 15.3.2024 10:30:45", "PIB=123456789012", "JIB=1234567890123", "",
      "TAX CHANGE", "DATUM 1.1.2024", "BP:1", "A:20,00", "E:**.**", "J:10,00", "K:**.**", "M:0,00", "",
      "TAX CHANGE", "DATUM 1.6.2024 12:00:00", "BP:4", "A:23,00", "E:**.**", "J:19,00", "K:**.**", "M:5,00", ""};
  auto add = [&](const std::vector<std::string>& lines) {
    expected.insert(expected.end(), lines.begin(), lines.end());
    expected.push_back("");
  };
  // The first total is 120,00 + 0,27 + 1.000,00 + 1.234.567,89 = 1.235.688,16. Tax uses set 1 with
  // rates 2000, 9999, 1000, 9999 and 0, so 0,27 at 9999 gives 0,13 and 1.000,00 at 1000 gives
  // 90,91. The lines show "**.**" only for the 9999 rates.
  add(DailyLines("DAILY REPORT", "15.3.2024 22:05:00", "1-120", "1-3",
                 {"120,00", "0,27", "1.000,00", "0,00", "1.234.567,89", "1.235.688,16",  //
                  "20,00", "0,13", "90,91", "0,00", "0,00", "111,04",                      //
                  "2,50", "0,00", "0,00", "0,00", "0,00", "2,50",                          //
                  "0,42", "0,00", "0,00", "0,00", "0,00", "0,42"},
                 1));
  // BF and RF run from the previous report's last number plus one to this report's, and the range
  // is 0-0 when the last number has not changed, as with RF staying at 3.
  add(DailyLines("DAILY REPORT", "16.3.2024 21:00:00", "121-185", "0-0",
                 {"0,27", "0,00", "0,00", "0,00", "0,00", "0,27",  //
                  "0,04", "0,00", "0,00", "0,00", "0,00", "0,04",  //
                  "0,00", "0,00", "0,00", "0,00", "0,00", "0,00",  //
                  "0,00", "0,00", "0,00", "0,00", "0,00", "0,00"},
                 2));
  // Tax set 7 names no tax record: no tax is invented.
  add(DailyLines("DAILY REPORT", "17.3.2024 20:00:00", "0-0", "4-10",
                 {"1,00", "0,00", "0,00", "0,00", "0,00", "1,00",   //
                  "**.**", "**.**", "**.**", "**.**", "**.**", "**.**",  //
                  "0,00", "0,00", "0,00", "0,00", "0,00", "0,00",   //
                  "**.**", "**.**", "**.**", "**.**", "**.**", "**.**"},
                 5));
  // Service type 2 is shown as B, and BS counts the service records from 1.
  add({"SERVIS", "BS:1", "1.2.2024 9:00:00 B", "1.2.2024 11:30:00"});
  add({"SERVIS", "BS:2", "3.2.2024 9:00:00 12", "3.2.2024 9:45:00"});  // a type without a letter
  // Reset type 1 is shown as P, and the reset date keeps its time because it is not zero.
  add({"RESET", "BR:1", "RESET TIP:P", "DATUM:2.2.2024 8:00:00", ""});
  expected.insert(expected.end(), {"RESET", "BR:2", "RESET TIP:3", "DATUM:4.2.2024", ""});
  EXPECT_EQ(converter.Lines, expected);

  ASSERT_TRUE(converter.SaveLines(dir / "listing.txt"));
  EXPECT_EQ(fixtures::ReadText(dir / "listing.txt"), Joined(expected));
}

TEST_F(FmData, LabelsAreEmptyWithoutTheLabelFile) {
  Bytes d = fixtures::ErasedDump();
  Put(d, 260352, fixtures::ResetRecord(0, {24, 2, 2, 8, 0}));
  fixtures::WriteFile(dir / "dump", d);
  TConvertFMDb converter;
  converter.LoadLabels(dir / "fm.lng");  // does not exist
  ASSERT_TRUE(converter.Convert(dir / "dump"));
  // Without a label file only the values remain: an empty title, ":1" for the number and reset
  // type 0 shown as C.
  EXPECT_EQ(converter.Lines, (std::vector<std::string>{"", ":1", ":C", ":2.2.2024 8:00:00", ""}));
}

TEST_F(FmData, ConvertRefusesWhatIsNotAWholeDump) {
  TConvertFMDb converter;
  fixtures::WriteFile(dir / "erased", fixtures::ErasedDump());
  // An erased dump of the right size succeeds but lists nothing, and saving then writes an empty
  // file.
  ASSERT_TRUE(converter.Convert(dir / "erased"));
  EXPECT_TRUE(converter.Lines.empty());
  ASSERT_TRUE(converter.SaveLines(dir / "empty.txt"));
  EXPECT_EQ(std::filesystem::file_size(dir / "empty.txt"), 0u);

  fixtures::WriteFile(dir / "short", Bytes(TConvertFMDb::kMinDumpSize - 1, 0xFF));
  // One byte below kMinDumpSize fails, as does one byte above kMaxDumpSize on the next call.
  EXPECT_FALSE(converter.Convert(dir / "short"));
  fixtures::WriteFile(dir / "huge", Bytes(TConvertFMDb::kMaxDumpSize + 1, 0xFF));
  EXPECT_FALSE(converter.Convert(dir / "huge"));
  EXPECT_FALSE(converter.Convert(dir / "missing"));
  EXPECT_FALSE(converter.Convert(dir.path()));  // a directory
}

std::vector<std::string> SampleFields(const std::string& tin, const std::string& taxable1) {
  // Amount fields are hundredths: "    -5" becomes -0,05 and 0000012027 becomes 120,27.
  return {tin,        "MRC0000001", "0042", "240315", taxable1, "20000",   "0", "0", "0", "0", "    -5",
          "0",        "0",          "0",    "0",      "0",      "0",       "0", "12", "3", "1", "240315",
          "2205",     "00001234",   "001"};
}

TEST_F(FmData, ExtractWritesOneRowPerWholeRecord) {
  const Bytes r1 = fixtures::TextRecord(SampleFields("1234567890", "0000012027"));
  const Bytes r2 = fixtures::TextRecord(SampleFields("TIN  2", "-123456789"));
  Bytes file = r1;
  file.insert(file.end(), r2.begin(), r2.end());
  const std::string header =
      "Tin\tMrc\tZ_number\tZ_date\tTaxable1\tTax1\tTaxable2\tTax2\tTaxable3\tTax3\tNonTaxable\tRefTaxable1\t"
      "RefTax1\tRefTaxable2\tRefTax2\tRefTaxable3\tRefTax3\tRefNonTaxable\tDailyFiscRec\tDailyNonFiscRec\t"
      "DailyRefRec\tDateLastFiscRec\tTimeLastFiscRec\tTotalFiscRec\tDailyResetCount\r\n";
  // Converted amounts are right-aligned to ten characters and have no thousands separator, and the
  // last seven fields are copied as text.
  const std::string tail = "\t    200,00\t      0,00\t      0,00\t      0,00\t      0,00\t     -0,05"
                           "\t      0,00\t      0,00\t      0,00\t      0,00\t      0,00\t      0,00\t      0,00"
                           "\t12\t3\t1\t240315\t2205\t00001234\t001\r\n";
  const std::string row1 = "1234567890\tMRC0000001\t0042\t240315\t    120,27" + tail;
  // A value longer than ten characters is not cut.
  const std::string row2 = "TIN  2\tMRC0000001\t0042\t240315\t-1234567,89" + tail;

  TConvertFMDb converter;
  fixtures::WriteFile(dir / "406", file);
  ASSERT_TRUE(converter.Extract(dir / "406", dir / "out"));
  EXPECT_EQ(fixtures::ReadText(dir / "out"), header + row1 + row2);

  file.pop_back();  // 405 bytes: the second record is incomplete and ignored
  fixtures::WriteFile(dir / "405", file);
  ASSERT_TRUE(converter.Extract(dir / "405", dir / "out"));
  EXPECT_EQ(fixtures::ReadText(dir / "out"), header + row1);

  Bytes bad = r1;
  // "12A" is not a number, so Extract fails at this record and never reaches r2.
  const Bytes r3 = fixtures::TextRecord(SampleFields("X", "12A"));
  bad.insert(bad.end(), r3.begin(), r3.end());
  bad.insert(bad.end(), r2.begin(), r2.end());
  fixtures::WriteFile(dir / "bad", bad);
  EXPECT_FALSE(converter.Extract(dir / "bad", dir / "out"));
  EXPECT_EQ(fixtures::ReadText(dir / "out"), header + row1);  // the rows before the fault stay

  fixtures::WriteFile(dir / "keep", fixtures::ToBytes("previous"));
  EXPECT_FALSE(converter.Extract(dir / "missing", dir / "keep"));
  EXPECT_EQ(fixtures::ReadText(dir / "keep"), "previous");  // an unreadable source touches nothing
}

}  // namespace
}  // namespace online
