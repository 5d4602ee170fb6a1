// The register's hardware and software status as records: the two
// fixed-width answers cut into fields, and the two readable reports built
// from them. Answers are outside bytes: short or junk fields give the
// documented "unknown" values, never an overrun.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarvex/data/date_time.h"

namespace orvx {

struct THWStatus {
  std::u16string Code;  // fiscal code
  std::u16string DKP;
  std::u16string TaxID;
  int32_t Mode = 0;  // 0 fiscalised, 1 not yet
  int32_t Memory = 0;
  int32_t BatteryErr = 0;
  int32_t Reset = 0;
  int32_t ReceiptOpen = 0;
  int32_t ZReport = 0;
  int32_t ZReportNum = 0;
  int32_t ZReportFree = 0;
  std::u16string BatteryVoltage;
  int32_t SaleMode = 0;
  int32_t ZReportDaily = 0;
  int32_t LCD_Err = 0;
  int32_t FM_Err = 0;
  int32_t PA1_Err = 0;
  std::u16string Device;  // model code; "ORV" for the ORV model
};

struct TSWStatus {
  TDateTime FM_DateTime;
  int32_t FM_ReceiptNo = 0;
  int64_t FM_Subtotal = 0;  // in hundredths
  int32_t FM_ReceiptOpen = 0;
  int32_t FM_PaymentStarted = 0;
  int32_t FM_ServiceMode = 0;
  int32_t FM_SuperUser = 0;
  int32_t FM_NeedZReport = 0;  // 1: a Z report is due before settings may change
  int32_t FM_PrintBuffLeft = 0;
  std::u16string FM_SW_ver;  // empty: no register answered
  int32_t FM_RAM_Err = 0;
  int32_t FM_ResetCnt = 0;
  int32_t FM_TaxRateCnt = 0;
  int32_t FM_ClerkId = 0;
};

// Removes the first `count` characters of `text` and returns them (fewer when
// the text is shorter).
std::u16string TakeField(std::u16string& text, size_t count);
// Trims surrounding spaces, then drops leading '0' characters.
std::u16string StripLeadingZeros(std::u16string_view text);

// The date of three number texts; a year below 100 is 2000 + year up to 30,
// else 1900 + year. `fallback` when the numbers form no valid date. Throws
// std::invalid_argument when a text is not a number.
TDateTime DateFromFields(std::u16string_view year, std::u16string_view month, std::u16string_view day,
                         TDateTime fallback);
// The time of day of three number texts; `fallback` when they form no valid
// time. Throws std::invalid_argument when a text is not a number.
TDateTime TimeFromFields(std::u16string_view hour, std::u16string_view minute, std::u16string_view second,
                         TDateTime fallback);

// Cut an answer text into a record. ParseSWStatus throws
// std::invalid_argument when its date or time fields are not numbers; the
// fields already cut stay filled.
void ParseHWStatus(std::u16string text, THWStatus& status);
void ParseSWStatus(std::u16string text, TSWStatus& status);

// The readable reports, line by line; `decimal_separator` is the user's,
// for the subtotal. Text fields appear as received.
std::vector<std::u16string> HWStatusReportLines(const THWStatus& status);
std::vector<std::u16string> SWStatusReportLines(const TSWStatus& status, char16_t decimal_separator);
// The same as one text, lines separated by CR, as the windows show them.
std::u16string HWStatusReport(const THWStatus& status);
std::u16string SWStatusReport(const TSWStatus& status, char16_t decimal_separator);

}  // namespace orvx
