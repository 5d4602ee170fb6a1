/*
 * Implements the calendar helpers on std::chrono. Dates are checked before chrono sees them and
 * converted to and from seconds since 1970 through sys_days. A pattern is formatted by splitting
 * it into runs of one letter, which FormatField turns into padded numbers or AM/PM text. The
 * parsers write into the caller's TCivilTime only after the whole value is valid.
 */
#include "platform/civil_date.h"

#include <cstdio>

namespace orvx {
namespace {

using std::chrono::days;
using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::sys_seconds;
using std::chrono::year_month_day;

// Pads with zeros to at least `width` digits and never cuts a longer value: Padded(7, 2) gives
// "07".
std::string Padded(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

// The value of `count` digits at `pos`, or -1 when one is not a digit.
int DigitsAt(std::string_view text, size_t pos, size_t count) {
  // The caller must keep pos + count within `text`; both parsers check the length first.
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

// A quoted literal starting at `i` (the opening quote); returns the index
// after it.
size_t AppendQuoted(std::string_view pattern, size_t i, std::string& out) {
  for (++i; i < pattern.size(); ++i) {
    if (pattern[i] != '\'') {
      out += pattern[i];
    } else if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
      out += '\'';
      ++i;
    } else {
      return i + 1;
    }
  }
  // Reached only when the closing quote is missing: the rest of the pattern was copied, and
  // pattern.size() ends FormatCivil's loop.
  return i;
}

// One run of a pattern letter: `run` times `letter`.
std::string FormatField(char letter, size_t run, const TCivilTime& t) {
  // Runs of two or more pad to two digits, so "ddd" prints like "dd"; a single letter prints the
  // value unpadded.
  const int width = run >= 2 ? 2 : 1;
  switch (letter) {
    case 'd':
      return Padded(t.day, width);
    case 'M':
      return Padded(t.month, width);
    case 'y':
      // Three or more y give four digits; one or two give the last two, so year 2024 prints as
      // "24".
      return run >= 3 ? Padded(t.year, 4) : Padded(t.year % 100, 2);
    case 'H':
      return Padded(t.hour, width);
    case 'h':
      // Hours 0 and 12 both print as 12; hour 13 prints as 1, or 01 with "hh".
      return Padded(t.hour % 12 == 0 ? 12 : t.hour % 12, width);
    case 'm':
      return Padded(t.minute, width);
    case 's':
      return Padded(t.second, width);
    case 't':
      return run >= 2 ? (t.hour < 12 ? "AM" : "PM") : (t.hour < 12 ? "A" : "P");
    default:
      return std::string(run, letter);
  }
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  // Checked before chrono sees them: its month and day keep only a byte.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  // ok() rejects days past the month's end, such as 31 April, or 29 February outside a leap year.
  return year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                        std::chrono::day(static_cast<unsigned>(day)))
      .ok();
}

bool IsValidTime(int hour, int minute, int second) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

int DaysInMonth(int year, int month) {
  const std::chrono::year_month_day_last last(
      std::chrono::year(year), std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(month))));
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

sys_days CivilDay(int year, int month, int day) {
  return year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                        std::chrono::day(static_cast<unsigned>(day)));
}

int64_t CivilToSeconds(const TCivilTime& t) {
  const int64_t day = CivilDay(t.year, t.month, t.day).time_since_epoch().count();
  // Days before 1970 count as negative, and so do the results; 1970-01-02 01:00:00 gives 86400 +
  // 3600 = 90000.
  return day * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
}

TCivilTime SecondsToCivil(int64_t value) {
  const sys_seconds at{seconds(value)};
  // floor rather than truncation keeps the time of day in 0..86399 for negative values: -1 lands
  // on 1969-12-31 at 23:59:59.
  const sys_days day = std::chrono::floor<days>(at);
  const year_month_day date(day);
  const std::chrono::hh_mm_ss clock(at - day);
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()),
          static_cast<int>(clock.seconds().count())};
}

std::string FormatCivil(std::string_view pattern, const TCivilTime& t) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '\'') {
      i = AppendQuoted(pattern, i, out);
      continue;
    }
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == pattern[i]) ++run;
    out += FormatField(pattern[i], run, t);
    i += run;
  }
  return out;
}

bool ParseDdMmYyyy(std::string_view text, TCivilTime& out) {
  if (text.size() != 8) return false;
  // A non-digit gives -1, which IsValidDate refuses, so `out` is written only for a valid date:
  // "12032024" sets day 12, month 3, year 2024.
  const int d = DigitsAt(text, 0, 2), m = DigitsAt(text, 2, 2), y = DigitsAt(text, 4, 4);
  if (!IsValidDate(y, m, d)) return false;
  out.year = y;
  out.month = m;
  out.day = d;
  return true;
}

bool ParseHhMmSs(std::string_view text, TCivilTime& out) {
  if (text.size() != 6) return false;
  const int h = DigitsAt(text, 0, 2), m = DigitsAt(text, 2, 2), s = DigitsAt(text, 4, 2);
  if (!IsValidTime(h, m, s)) return false;
  out.hour = h;
  out.minute = m;
  out.second = s;
  return true;
}

}  // namespace orvx
