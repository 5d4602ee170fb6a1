// Cutting the status answers into records, and the reports built from them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/codepage.h"
#include "tarvex/data/status_records.h"

namespace orvx {
namespace {

// Converts a UTF-8 literal to the UTF-16 text the parsers and reports use, so expectations with
// accented letters can be written as plain source strings.
std::u16string U(const std::string& utf8) { return Utf8ToUtf16(utf8); }

// Renders a TDateTime as day, month, year and 24-hour time, so date checks compare readable text;
// a date part of zero comes out as 30.12.1899.
std::string Text(TDateTime t) { return FormatCivil("dd.MM.yyyy HH:mm:ss", DecodeDateTime(t)); }

// Splits only at '\r' and always pushes the rest after the last one, so n carriage returns give
// n+1 entries and a report ending in '\r' ends with an empty entry.
std::vector<std::u16string> Lines(const std::u16string& report) {
  std::vector<std::u16string> out;
  size_t pos = 0;
  for (size_t cr; (cr = report.find(u'\r', pos)) != std::u16string::npos; pos = cr + 1) {
    out.push_back(report.substr(pos, cr - pos));
  }
  out.push_back(report.substr(pos));
  return out;
}

// code 2, DKP 16, tax id 10, six flags, Z number 4, Z free 4, battery 5,
// five flags, model 3
const std::string kHardware = "01" "1234567890123456" "2020123456" "010001" "0042" "1758" " 04.9" "00100" "ORV";
// date 8, time 6, receipt 6, skipped 6, subtotal 10, five flags, print
// buffer 3, firmware 5, RAM 1, skipped 2, resets 2, tax changes 2, clerk 1
const std::string kSoftware =
    "31122015" "235959" "000123" "XXXXXX" "0000098765" "10110" "017" "03.01" "0" "XX" "03" "12" "2";

// Fields are cut at fixed widths in order: "0042" becomes 42, "1758" stays 1758, and the battery
// field " 04.9" loses its blank and leading zero before the report appends "V"; an LCD flag of 1
// is reported as a fault.
TEST(StatusParsing, HardwareFields) {
  THWStatus s;
  ParseHWStatus(U(kHardware), s);
  EXPECT_EQ(s.Code, u"01");
  EXPECT_EQ(s.DKP, u"1234567890123456");
  EXPECT_EQ(s.TaxID, u"2020123456");
  EXPECT_EQ(s.Mode, 0);
  EXPECT_EQ(s.Memory, 1);
  EXPECT_EQ(s.ZReport, 1);
  EXPECT_EQ(s.ZReportNum, 42);
  EXPECT_EQ(s.ZReportFree, 1758);
  EXPECT_EQ(s.BatteryVoltage, u"4.9");
  EXPECT_EQ(s.ZReportDaily, 0);
  EXPECT_EQ(s.LCD_Err, 1);
  EXPECT_EQ(s.PA1_Err, 0);
  EXPECT_EQ(s.Device, u"ORV");
  const auto lines = Lines(HWStatusReport(s));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], u"HW status FM");
  EXPECT_EQ(lines[5], U("Príznak módu pokladnice: po fiskalizácií"));
  EXPECT_EQ(lines[11], U("číslo poslednej dennej uzávierky uloženej vo fiskálne pamäti: 42"));
  EXPECT_EQ(lines[13], U("napätie batérie: 4.9V"));
  EXPECT_EQ(lines[16], U("príznak poruchy pripojenia LCD displeja: porucha"));
}

// The code plus 26 blanks covers the DKP and tax ID, so the "x" lands on the first flag. A
// non-digit flag gives -1, as does every number past the end of the answer, text fields come back
// empty, and the report names the mode as unknown.
TEST(StatusParsing, HardwareJunkAndShortAnswers) {
  THWStatus s;
  ParseHWStatus(U("01" + std::string(26, ' ') + "x"), s);
  EXPECT_EQ(s.Mode, -1);
  EXPECT_EQ(s.Memory, -1);  // missing
  EXPECT_EQ(s.ZReportNum, -1);
  EXPECT_EQ(s.BatteryVoltage, u"");
  EXPECT_EQ(s.Device, u"");
  EXPECT_EQ(Lines(HWStatusReport(s))[5], U("Príznak módu pokladnice: neznámy"));
}

// The subtotal is kept in hundredths: "0000098765" is stored as 98765 and shown as 987,65 with the
// ',' separator passed to the report. The "XXXXXX" and "XX" gaps are skipped unread, and "03.01"
// keeps its zeros.
TEST(StatusParsing, SoftwareFields) {
  TSWStatus s;
  ParseSWStatus(U(kSoftware), s);
  EXPECT_EQ(Text(s.FM_DateTime), "31.12.2015 23:59:59");
  EXPECT_EQ(s.FM_ReceiptNo, 123);
  EXPECT_EQ(s.FM_Subtotal, 98765);
  EXPECT_EQ(s.FM_ReceiptOpen, 1);
  EXPECT_EQ(s.FM_PaymentStarted, 0);
  EXPECT_EQ(s.FM_NeedZReport, 0);
  EXPECT_EQ(s.FM_PrintBuffLeft, 17);
  EXPECT_EQ(s.FM_SW_ver, u"03.01");
  EXPECT_EQ(s.FM_ResetCnt, 3);
  EXPECT_EQ(s.FM_TaxRateCnt, 12);
  EXPECT_EQ(s.FM_ClerkId, 2);
  const auto lines = Lines(SWStatusReport(s, u','));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[2], U("aktuálny dátum a čas na pokladnici: 31.12.2015 23:59:59"));
  EXPECT_EQ(lines[4], U("aktuálny medzisúčet: 987,65"));
  EXPECT_EQ(lines[15], U("aktuálne prihlásený pokladník: 2"));
}

// February 31 fails, so only the time reaches the result. Fields past the answer give -1 for the
// receipt number but 0 for the subtotal and the clerk. The same record is then reused: hour 25
// fails, and the date 01.01.1999 stands alone with zero time.
TEST(StatusParsing, SoftwareDateEdgeCases) {
  TSWStatus s;
  ParseSWStatus(U("31022015" "101112"), s);  // no such date: date part 0, time kept
  EXPECT_EQ(Text(s.FM_DateTime), "30.12.1899 10:11:12");
  EXPECT_EQ(s.FM_ReceiptNo, -1);
  EXPECT_EQ(s.FM_Subtotal, 0);
  EXPECT_EQ(s.FM_SW_ver, u"");
  EXPECT_EQ(s.FM_ClerkId, 0);  // 0, not -1, when missing
  ParseSWStatus(U("01010099" "256000"), s);  // no such time
  EXPECT_EQ(Text(s.FM_DateTime), "01.01.1999 00:00:00");
}

// "3112" is too short to hold a time, which throws just like a letter in either field. FM_SW_ver
// keeps "keep", so the throw comes before that field is written.
TEST(StatusParsing, NonNumericDateOrTimeThrows) {
  for (const std::string text : {"3112x015235959", "3112201523x959", "3112"}) {
    TSWStatus s;
    s.FM_SW_ver = u"keep";
    EXPECT_THROW(ParseSWStatus(U(text), s), std::invalid_argument) << text;
    EXPECT_EQ(s.FM_SW_ver, u"keep");
  }
}

// TakeField hands back up to n characters from the front and shortens the text, down to empty.
// StripLeadingZeros turns an all-zero, blank field into empty text. DateFromFields reads the
// two-digit years "15" as 2015 and "31" as 1931, and returns its last argument for a date that
// does not exist; TimeFromFields does the same for hour 24, while an empty hour throws instead.
TEST(StatusParsing, FieldHelpers) {
  std::u16string text = u"abcdef";
  EXPECT_EQ(TakeField(text, 4), u"abcd");
  EXPECT_EQ(TakeField(text, 4), u"ef");
  EXPECT_EQ(TakeField(text, 4), u"");
  EXPECT_EQ(StripLeadingZeros(u" 04.9"), u"4.9");
  EXPECT_EQ(StripLeadingZeros(u"0000 "), u"");
  EXPECT_EQ(StripLeadingZeros(u"12.0"), u"12.0");
  const TDateTime none{};
  EXPECT_EQ(Text(DateFromFields(u"15", u"03", u"01", none)), "01.03.2015 00:00:00");
  EXPECT_EQ(Text(DateFromFields(u"31", u"03", u"01", none)), "01.03.1931 00:00:00");
  EXPECT_EQ(DateFromFields(u"2016", u"02", u"30", TDateTime{7}), TDateTime{7});
  EXPECT_EQ(TimeFromFields(u"24", u"00", u"00", TDateTime{9}), TDateTime{9});
  EXPECT_THROW(TimeFromFields(u"", u"00", u"00", none), std::invalid_argument);
}

}  // namespace
}  // namespace orvx
