// The one calendar: which days exist, counting seconds both ways across
// leap years and the epoch, formatting by pattern, and the register's digit
// layouts.
#include "platform/civil_date.h"

#include <gtest/gtest.h>

namespace orvx {
namespace {

TEST(CivilDate, WhichDaysExist) {
  struct Case {
    int year, month, day;
    bool valid;
  };
  // 1900 is not a leap year (divisible by 100 but not by 400), while 2000 is. Years outside 1 to
  // 9999 are refused.
  const Case cases[] = {
      {2024, 2, 29, true},  {2023, 2, 29, false},  {1900, 2, 29, false},  {2000, 2, 29, true},
      {2024, 4, 31, false}, {2024, 12, 31, true},  {2024, 13, 1, false},  {2024, 0, 1, false},
      {2024, 1, 0, false},  {2024, 1, 32, false},  {1, 1, 1, true},       {0, 1, 1, false},
      {10000, 1, 1, false}, {2024, 257, 1, false}, {2024, 1, 257, false},  // not cut to a byte
      {2024, -1, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidDate(c.year, c.month, c.day), c.valid) << c.year << "-" << c.month << "-" << c.day;
  }
  EXPECT_TRUE(IsValidTime(23, 59, 59));
  EXPECT_FALSE(IsValidTime(24, 0, 0));
  EXPECT_FALSE(IsValidTime(0, 60, 0));
  EXPECT_FALSE(IsValidTime(0, 0, -1));
  EXPECT_EQ(DaysInMonth(2012, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2012, 4), 30);
  EXPECT_EQ(DaysInMonth(2011, 12), 31);
}

TEST(CivilDate, SecondsCountBothWays) {
  struct Case {
    TCivilTime time;
    int64_t seconds;
  };
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0},
      {{1969, 12, 31, 23, 59, 59}, -1},
      {{1899, 12, 30, 0, 0, 0}, -25569 * kSecondsPerDay},
      {{2000, 2, 29, 12, 0, 1}, 951825601},
      {{2024, 3, 1, 0, 0, 0}, 1709251200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CivilToSeconds(c.time), c.seconds) << c.seconds;
    EXPECT_EQ(SecondsToCivil(c.seconds), c.time) << c.seconds;
  }
  // CivilDay differences are std::chrono::days, and February 2024 has 29.
  EXPECT_EQ(CivilDay(2024, 3, 1) - CivilDay(2024, 2, 1), std::chrono::days(29));
}

TEST(CivilDate, PatternsFormatTheFields) {
  const TCivilTime t{2024, 3, 5, 13, 7, 9};
  struct Case {
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {"dd.MM.yyyy HH:mm:ss", "05.03.2024 13:07:09"},
      {"d.M.yy H:m:s", "5.3.24 13:7:9"},
      {"hh:mm tt", "01:07 PM"},
      {"HH'h'mm 'it''s'", "13h07 it's"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCivil(c.pattern, t), c.text) << c.pattern;
  // The date and time digit layouts joined give the 14-digit form DDMMYYYYHHMMSS.
  EXPECT_EQ(FormatCivil(kDigitsDdMmYyyy, t) + FormatCivil(kDigitsHhMmSs, t), "05032024130709");
  // The year 812 is padded to four digits, so the result starts "0812".
  EXPECT_EQ(FormatCivil(kDigitsYyyyMmDd, {812, 1, 2}), "08120102");
}

TEST(CivilDate, RegisterDigitsParseOnlyWhenTheyAreADateOrTime) {
  // The time fields are preset, so the test shows the date parse changes only the date and the
  // time parse only the time.
  TCivilTime t{2000, 1, 1, 1, 2, 3};
  EXPECT_TRUE(ParseDdMmYyyy("29022024", t));
  EXPECT_EQ(t, (TCivilTime{2024, 2, 29, 1, 2, 3}));
  EXPECT_TRUE(ParseHhMmSs("235958", t));
  EXPECT_EQ(t, (TCivilTime{2024, 2, 29, 23, 59, 58}));
  // Refused: no 29 February in 2023, seven or nine digits, a space, a sign, and empty text.
  for (const char* bad : {"29022023", "2902202", "290220245", "2902 024", "-1022024", ""}) {
    EXPECT_FALSE(ParseDdMmYyyy(bad, t)) << bad;
  }
  // Refused: hour 24, only four digits, a letter, and a plus sign.
  for (const char* bad : {"240000", "2359", "23x958", "+12000"}) EXPECT_FALSE(ParseHhMmSs(bad, t)) << bad;
  EXPECT_EQ(t, (TCivilTime{2024, 2, 29, 23, 59, 58})) << "a refused text changes nothing";
}

}  // namespace
}  // namespace orvx
