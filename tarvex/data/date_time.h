// The register reports its clock as digit fields; the program keeps a date
// and time as one value counted from 30.12.1899, where 0 stands for "no
// date" and a date and a time of day simply add up.
#pragma once

#include <cstdint>
#include <string>

namespace orvx {

// Seconds since 30.12.1899 00:00:00.
struct TDateTime {
  int64_t seconds = 0;

  friend TDateTime operator+(TDateTime a, TDateTime b) { return {a.seconds + b.seconds}; }
  friend bool operator==(TDateTime a, TDateTime b) = default;
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second);

// The date at midnight; false (nothing written) when it is not a valid date.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// The time of day; false when it is not a valid time.
bool TryEncodeTime(int hour, int minute, int second, TDateTime& out);

struct TDateTimeParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
TDateTimeParts DecodeDateTime(TDateTime value);

// "dd.mm.yyyy hh:nn:ss"
std::string FormatDateTime(TDateTime value);

}  // namespace orvx
