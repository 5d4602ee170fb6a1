/*
 * Builds the text fields of an electronic-journal request: mode letter, range kind, document type,
 * and date or document-number ranges. It also builds the name of the file the result goes to. A
 * date span is cut into one range per calendar month, and a number span into one range per number.
 */
#include "tarvex/data/journal_request.h"

#include "platform/codepage.h"
#include "tarvex/data/number_text.h"

namespace orvx {
namespace {

std::string FourDigits(int64_t n) {
  return Utf16ToAnsi(ZeroPadded(n, 4));
}

int MonthIndex(const TCivilTime& t) {
  // Months since year 0, so consecutive months differ by 1 across years: March 2012 is 24146.
  return t.year * 12 + (t.month - 1);
}

TCivilTime DayOf(int year, int month, int day) {
  TCivilTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  return t;
}

}  // namespace

std::string ModeLetter(TJournalMode mode) {
  switch (mode) {
    case TJournalMode::kTraining:
      return "T";
    case TJournalMode::kNormal:
      return "N";
    case TJournalMode::kBoth:
      break;
  }
  // Both modes, and any value outside the enum, give "A".
  return "A";
}

std::string RangeKindLetter(TJournalRangeKind kind) {
  return kind == TJournalRangeKind::kByDate ? "A" : "R";
}

std::string DocumentTypeDigit(TJournalDocuments documents) {
  switch (documents) {
    case TJournalDocuments::kAll:
      return "0";
    case TJournalDocuments::kFiscal:
      return "1";
    case TJournalDocuments::kNonFiscal:
      break;
  }
  return "4";
}

std::string JournalDateRange(const TCivilTime& from, const TCivilTime& to) {
  return FormatCivil(kDigitsYyyyMmDd, from) + FormatCivil(kDigitsYyyyMmDd, to);
}

std::string JournalNumberRange(int from, int to) {
  // Each number is widened to cover all entries: 5 to 7 gives "0005000100079999".
  return FourDigits(from) + "0001" + FourDigits(to) + "9999";
}

std::optional<std::vector<std::string>> BuildJournalRanges(const TCivilTime& from, const TCivilTime& to) {
  const int first = MonthIndex(from), last = MonthIndex(to);
  // A "to" in an earlier month gives nothing; within one month a single range is returned.
  if (last < first) return std::nullopt;
  if (last == first) return std::vector<std::string>{JournalDateRange(from, to)};
  std::vector<std::string> ranges;
  // 15.01.2012 to 10.03.2012 gives 15.01 to 31.01, then 01.02 to 29.02, then 01.03 to 10.03.
  ranges.push_back(JournalDateRange(from, DayOf(from.year, from.month, DaysInMonth(from.year, from.month))));
  for (int m = first + 1; m < last; ++m) {
    // Reverses MonthIndex: 24146 gives year 2012 and month 3.
    const int year = m / 12, month = m % 12 + 1;
    ranges.push_back(JournalDateRange(DayOf(year, month, 1), DayOf(year, month, DaysInMonth(year, month))));
  }
  ranges.push_back(JournalDateRange(DayOf(to.year, to.month, 1), to));
  return ranges;
}

std::vector<std::string> BuildJournalRanges(int from, int to) {
  std::vector<std::string> ranges;
  // The 64-bit counter keeps the loop from overflowing when "to" is INT_MAX. A "from" above "to"
  // gives an empty list.
  for (int64_t n = from; n <= to; ++n)
    ranges.push_back(JournalNumberRange(static_cast<int>(n), static_cast<int>(n)));
  return ranges;
}

std::string JournalFileName(const TJournalRequest& request) {
  // "EJ_D" for a date range, otherwise "EJ_N", with the range text and ".TXT" appended.
  return (request.kind == TJournalRangeKind::kByDate ? "EJ_D" : "EJ_N") + request.range + ".TXT";
}

}  // namespace orvx
