// Dates and times of day as the register, its journal and the listings write
// them: local calendar fields without a time zone. Validating, counting,
// stepping and formatting them happens here, once, on std::chrono's
// proleptic Gregorian calendar.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvx {

// A local date and time as its fields.
struct TCivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  friend bool operator==(const TCivilTime&, const TCivilTime&) = default;
};

inline constexpr int64_t kSecondsPerDay = 86400;

// A real day of the years 1..9999.
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second);

// Days of a month of the years 1..9999 (month 1..12).
int DaysInMonth(int year, int month);

// The day of a valid date on the chrono calendar.
std::chrono::sys_days CivilDay(int year, int month, int day);

// Seconds since 1970-01-01 00:00:00 of a valid date and time (negative
// before it), and back.
int64_t CivilToSeconds(const TCivilTime& t);
TCivilTime SecondsToCivil(int64_t seconds);

// Patterns: d dd (day), M MM (month), yy yyyy (year), H HH (hour), h hh
// (hour of 12), m mm (minute), s ss (second), t tt (A/P, AM/PM); text in
// single quotes ('' for a quote) and every other character stand for
// themselves. The fields are written as given.
std::string FormatCivil(std::string_view pattern, const TCivilTime& t);

// The register's digit layouts.
inline constexpr std::string_view kDigitsDdMmYyyy = "ddMMyyyy";
inline constexpr std::string_view kDigitsYyyyMmDd = "yyyyMMdd";
inline constexpr std::string_view kDigitsHhMmSs = "HHmmss";

// Exactly eight digits "ddmmyyyy" of a valid date (sets only the date
// fields), or six digits "hhmmss" of a valid time (sets only the time
// fields). False, with `out` unchanged, for anything else.
bool ParseDdMmYyyy(std::string_view text, TCivilTime& out);
bool ParseHhMmSs(std::string_view text, TCivilTime& out);

}  // namespace orvx
