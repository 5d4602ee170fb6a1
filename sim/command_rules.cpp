#include "sim/command_rules.h"

#include <cstdio>

namespace orvx::sim {

std::optional<TAnswer> RequireService(const TRegisterState& s) {
  if (s.service_mode) return std::nullopt;
  return TAnswer::Error(kErrLoginServiceMode);
}

std::optional<TAnswer> RequireProgramming(const TRegisterState& s) {
  if (s.service_mode || s.owner_mode) return std::nullopt;
  return TAnswer::Error(kErrLoginSetMode);
}

std::optional<TAnswer> RequireNoZReportDue(const TRegisterState& s) {
  if (!s.z_report_due) return std::nullopt;
  return TAnswer::Error(kErrZReportDue);
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

std::string ZeroPad(long long value, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, value);
  return buf;
}

}  // namespace orvx::sim
