#include "tarvex/data/dates.h"

#include <charconv>
#include <stdexcept>

#include "platform/settings.h"
#include "tarvex/data/date_time.h"

namespace orvx {

namespace {

// The factor keeps the code within the five characters the code entry takes
// (the largest day × factor + month, like every day number until 2079, fits
// in 16 bits).
constexpr int kMaxDayCodeFactor = 2113;

int DayCodeFactor() {
  const std::string text = settings::DayCodeFactor();
  int factor = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), factor);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || factor < 1 || factor > kMaxDayCodeFactor) {
    // The value itself is not repeated: it is part of a secret.
    throw std::invalid_argument("ORVX_DAY_CODE_FACTOR must be a whole number from 1 to " +
                                std::to_string(kMaxDayCodeFactor));
  }
  return factor;
}

}  // namespace

int DayNumber(std::chrono::year_month_day date) {
  return static_cast<int>((std::chrono::sys_days(date) - kDayZero).count());
}

std::string MakeDayCode(std::chrono::year_month_day date) {
  if (!date.ok()) throw std::invalid_argument("MakeDayCode: invalid date");
  const long long mixed = static_cast<long long>(DayOfDate(date)) * DayCodeFactor() + MonthOfDate(date);
  return std::to_string(mixed ^ DayNumber(date));
}

}  // namespace orvx
