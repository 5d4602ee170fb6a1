#include "sim/register_clock.h"

#include <cstdio>

#include "platform/clock.h"

namespace orvx::sim {
namespace {

int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool AllDigits(const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

bool IsValidCivilDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

int64_t CivilToSeconds(const TCivil& c) {
  return DaysFromCivil(c.year, c.month, c.day) * kSecondsPerDay + c.hour * 3600 + c.minute * 60 + c.second;
}

TCivil SecondsToCivil(int64_t seconds) {
  int64_t z = seconds / kSecondsPerDay;
  int64_t rest = seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --z;
  }
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  TCivil c;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2));
  c.hour = static_cast<int>(rest / 3600);
  c.minute = static_cast<int>(rest / 60 % 60);
  c.second = static_cast<int>(rest % 60);
  return c;
}

int64_t HostLocalSeconds() {
  const TLocalTime t = LocalNow();
  return CivilToSeconds({t.year, t.month, t.day, t.hour, t.minute, t.second});
}

bool ParseDdMmYyyy(const std::string& text, TCivil& out) {
  if (text.size() != 8 || !AllDigits(text)) return false;
  const int d = std::stoi(text.substr(0, 2)), m = std::stoi(text.substr(2, 2)), y = std::stoi(text.substr(4));
  if (!IsValidCivilDate(y, m, d)) return false;
  out.year = y;
  out.month = m;
  out.day = d;
  return true;
}

bool ParseHhNnSs(const std::string& text, TCivil& out) {
  if (text.size() != 6 || !AllDigits(text)) return false;
  const int h = std::stoi(text.substr(0, 2)), n = std::stoi(text.substr(2, 2)), s = std::stoi(text.substr(4));
  if (h > 23 || n > 59 || s > 59) return false;
  out.hour = h;
  out.minute = n;
  out.second = s;
  return true;
}

std::string FormatDdMmYyyy(const TCivil& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%04d", c.day, c.month, c.year);
  return buf;
}

std::string FormatYyyyMmDd(const TCivil& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year, c.month, c.day);
  return buf;
}

std::string FormatHhNnSs(const TCivil& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", c.hour, c.minute, c.second);
  return buf;
}

}  // namespace orvx::sim
