/*
 * Turns register clock fields into a TDateTime and back. Dates are stored as seconds since day
 * zero, and times as seconds since midnight, so adding the two gives a moment. Decoding shifts the
 * count back onto the civil-time scale.
 */
#include "tarvex/data/date_time.h"

namespace orvx {
namespace {

// Day zero in seconds on the scale CivilToSeconds and SecondsToCivil use. Subtracting it makes
// 30.12.1899 00:00 encode as 0.
constexpr int64_t kDayZeroSeconds = kDayZero.time_since_epoch().count() * kSecondsPerDay;

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (!IsValidDate(year, month, day)) return false;
  out.seconds = CivilToSeconds({year, month, day}) - kDayZeroSeconds;
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, TDateTime& out) {
  if (!IsValidTime(hour, minute, second)) return false;
  // A time alone counts from 0, so 10:30:15 is 37815 seconds, ready to add to a midnight date.
  out.seconds = hour * 3600 + minute * 60 + second;
  return true;
}

TCivilTime DecodeDateTime(TDateTime value) { return SecondsToCivil(value.seconds + kDayZeroSeconds); }

}  // namespace orvx
