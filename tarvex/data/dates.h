// Calendar helpers and the daily access code of the firmware update. Day
// numbers count whole days since 30 December 1899, as the register's software
// does.
#pragma once

#include <chrono>
#include <string>

namespace orvx {

inline int YearOfDate(std::chrono::year_month_day date) { return static_cast<int>(date.year()); }
inline int MonthOfDate(std::chrono::year_month_day date) { return static_cast<int>(static_cast<unsigned>(date.month())); }
inline int DayOfDate(std::chrono::year_month_day date) { return static_cast<int>(static_cast<unsigned>(date.day())); }

// Whole days since 30 December 1899 (negative before it).
int DayNumber(std::chrono::year_month_day date);

// The firmware-update access code of `date`: day × factor + month, exclusive-or
// the day number, in decimal. The factor comes from the settings module.
// Throws std::invalid_argument for an invalid date, settings::ESettingError
// for a malformed factor.
std::string MakeDayCode(std::chrono::year_month_day date);

}  // namespace orvx
