// The simulated register keeps its own clock as an offset from the host's
// local time, so setting it never touches the host. Civil dates are counted
// in days and seconds since 1970-01-01 to compare and step them simply.
#pragma once

#include <cstdint>
#include <string>

namespace orvx::sim {

struct TCivil {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

bool IsValidCivilDate(int year, int month, int day);
// Seconds since 1970-01-01 00:00:00 of a civil date and time (no time zone).
int64_t CivilToSeconds(const TCivil& c);
TCivil SecondsToCivil(int64_t seconds);
// The host's local time as civil seconds.
int64_t HostLocalSeconds();

// Parses "ddmmyyyy" / "hhnnss"; false when not digits or not a valid date/time.
bool ParseDdMmYyyy(const std::string& text, TCivil& out);
bool ParseHhNnSs(const std::string& text, TCivil& out);

std::string FormatDdMmYyyy(const TCivil& c);  // "ddmmyyyy"
std::string FormatYyyyMmDd(const TCivil& c);  // "yyyymmdd"
std::string FormatHhNnSs(const TCivil& c);    // "hhnnss"

inline constexpr int64_t kSecondsPerDay = 86400;

}  // namespace orvx::sim
