// How a journal request is written and how the saving download splits it:
// by calendar month (leap years, year ends, a to-date in an earlier month)
// and by Z report, and the file name each range gets.
#include "tarvex/data/journal_request.h"

#include <gtest/gtest.h>

namespace orvx {
namespace {

// Sets only the date fields and leaves the other fields of TCivilTime at their defaults.
TCivilTime Day(int year, int month, int day) {
  TCivilTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  return t;
}

// Each range is 16 digits, the from date then the to date as YYYYMMDD. The first range starts on
// the from date, each full month between is whole, and the last range ends on the to date.
// February 2012 ends on the 29th and February 2011 on the 28th.
TEST(JournalRequest, DateRangesSplitByMonth) {
  struct Case {
    const char* legend;
    TCivilTime from, to;
    std::vector<std::string> ranges;
  };
  const Case cases[] = {
      {"three months, leap February",
       Day(2012, 1, 15),
       Day(2012, 3, 10),
       {"2012011520120131", "2012020120120229", "2012030120120310"}},
      {"one month", Day(2012, 5, 5), Day(2012, 5, 20), {"2012050520120520"}},
      {"one day", Day(2012, 5, 5), Day(2012, 5, 5), {"2012050520120505"}},
      {"reversed within a month: the register judges",
       Day(2012, 5, 20),
       Day(2012, 5, 5),
       {"2012052020120505"}},
      {"across the year's end",
       Day(2011, 12, 31),
       Day(2012, 2, 1),
       {"2011123120111231", "2012010120120131", "2012020120120201"}},
      {"from a 31st over a short month",
       Day(2011, 1, 31),
       Day(2011, 3, 1),
       {"2011013120110131", "2011020120110228", "2011030120110301"}},
  };
  for (const auto& c : cases) {
    const auto ranges = BuildJournalRanges(c.from, c.to);
    ASSERT_TRUE(ranges.has_value()) << c.legend;
    EXPECT_EQ(*ranges, c.ranges) << c.legend;
  }
}

// Year and month are compared together, so May 2012 to June 2011 is refused even though June is
// the later month.
TEST(JournalRequest, ToDateInAnEarlierMonthIsRefused) {
  EXPECT_FALSE(BuildJournalRanges(Day(2012, 3, 1), Day(2012, 2, 29)).has_value());
  EXPECT_FALSE(BuildJournalRanges(Day(2012, 1, 1), Day(2011, 12, 31)).has_value());
  EXPECT_FALSE(BuildJournalRanges(Day(2012, 5, 1), Day(2011, 6, 30)).has_value())
      << "later month, earlier year";
}

// There is one range for each Z report from the first to the last, inclusive. Each is the
// four-digit report number with 0001, then the same number with 9999. A reversed pair gives an
// empty list rather than nullopt.
TEST(JournalRequest, NumberRangesOnePerZReport) {
  EXPECT_EQ(BuildJournalRanges(12, 14),
            (std::vector<std::string>{"0012000100129999", "0013000100139999", "0014000100149999"}));
  EXPECT_TRUE(BuildJournalRanges(14, 12).empty());
  EXPECT_EQ(BuildJournalRanges(9999, 9999), std::vector<std::string>{"9999000199999999"});
  EXPECT_EQ(JournalNumberRange(3, 5), "0003000100059999");
}

// The file name is EJ_, then D or N for the range kind, then the range and .TXT. These letters
// differ from the A and R that RangeKindLetter gives.
TEST(JournalRequest, LettersAndFileNames) {
  TJournalRequest r;
  r.kind = TJournalRangeKind::kByDate;
  r.range = JournalDateRange(Day(2012, 3, 1), Day(2012, 3, 31));
  EXPECT_EQ(JournalFileName(r), "EJ_D2012030120120331.TXT");
  r.kind = TJournalRangeKind::kByNumber;
  r.range = JournalNumberRange(3, 5);
  EXPECT_EQ(JournalFileName(r), "EJ_N0003000100059999.TXT");

  EXPECT_EQ(ModeLetter(TJournalMode::kTraining) + ModeLetter(TJournalMode::kNormal) +
                ModeLetter(TJournalMode::kBoth),
            "TNA");
  EXPECT_EQ(DocumentTypeDigit(TJournalDocuments::kAll) + DocumentTypeDigit(TJournalDocuments::kFiscal) +
                DocumentTypeDigit(TJournalDocuments::kNonFiscal),
            "014");
  EXPECT_EQ(RangeKindLetter(TJournalRangeKind::kByDate) + RangeKindLetter(TJournalRangeKind::kByNumber),
            "AR");
}

}  // namespace
}  // namespace orvx
