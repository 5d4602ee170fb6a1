/*
 * Day numbers and the daily firmware-update access code, built from the date's fields and a factor
 * read from settings.
 */
#include "tarvex/data/dates.h"

#include <stdexcept>

#include "platform/settings.h"
#include "tarvex/data/date_time.h"

namespace orvx {

int DayNumber(std::chrono::year_month_day date) {
  // The difference of two sys_days values counts whole days: 31.12.1899 gives 1, and 29.12.1899
  // gives -1.
  return static_cast<int>((std::chrono::sys_days(date) - kDayZero).count());
}

std::string MakeDayCode(std::chrono::year_month_day date) {
  // An invalid date throws here, before the settings are read.
  if (!date.ok()) throw std::invalid_argument("MakeDayCode: invalid date");
  const long long factor = settings::DayCodeFactor().Required();
  const long long mixed = DayOfDate(date) * factor + MonthOfDate(date);
  return std::to_string(mixed ^ DayNumber(date));
}

}  // namespace orvx
