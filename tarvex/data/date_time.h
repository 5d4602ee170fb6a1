// The register reports its clock as digit fields; the program keeps a date
// and time as one value counted from 30.12.1899, where 0 stands for "no
// date" and a date and a time of day simply add up.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/civil_date.h"

namespace orvx {

// Day 0 of TDateTime and of the day numbers of the firmware access code.
inline constexpr std::chrono::sys_days kDayZero{std::chrono::year{1899} / 12 / 30};

// Seconds since 30.12.1899 00:00:00.
struct TDateTime {
  int64_t seconds = 0;

  friend TDateTime operator+(TDateTime a, TDateTime b) { return {a.seconds + b.seconds}; }
  friend bool operator==(TDateTime a, TDateTime b) = default;
};

// The date at midnight; false (nothing written) when it is not a valid date.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// The time of day; false when it is not a valid time.
bool TryEncodeTime(int hour, int minute, int second, TDateTime& out);

TCivilTime DecodeDateTime(TDateTime value);

}  // namespace orvx
