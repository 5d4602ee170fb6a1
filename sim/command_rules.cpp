/*
 * Each Require check yields nothing when the register may go ahead and an error answer otherwise,
 * and First picks the earliest answer from a list. The remaining helpers format amounts and padded
 * numbers, and ShareCode chains two handlers on one code.
 */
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

// Every check was already evaluated when the list was built; only the first answer in list order
// is returned.
TCheck First(std::initializer_list<TCheck> checks) {
  for (const auto& c : checks) {
    if (c) return c;
  }
  return std::nullopt;
}

std::optional<TAnswer> RequireLength(const std::string& data, size_t n) {
  if (data.size() == n) return std::nullopt;
  return TAnswer::Error(kErrDataLength);
}

// Eighteen digits always fit an int64_t, so stoll cannot overflow; empty text fails AllDigits.
bool ParseDigits(const std::string& text, int64_t& value) {
  if (!AllDigits(text) || text.size() > 18) return false;
  value = std::stoll(text);
  return true;
}

// 1234 gives "0000001234" and -1234 gives "-000001234".
std::string AmountField(int64_t hundredths) {
  return hundredths < 0 ? "-" + ZeroPad(-hundredths, 9) : ZeroPad(hundredths, 10);
}

// 123456 gives "1234,56" and -5 gives "-0,05".
std::string AmountText(int64_t hundredths) {
  const int64_t a = hundredths < 0 ? -hundredths : hundredths;
  return std::string(hundredths < 0 ? "-" : "") + std::to_string(a / 100) + "," + ZeroPad(a % 100, 2);
}

// The handler registered at call time is captured, so a later ShareCode on the same code is tried
// first.
void ShareCode(TRegisterModel& model, int cmd, bool (*takes)(const std::string&),
               TRegisterModel::THandler handler) {
  TRegisterModel::THandler other = model.Handler(cmd);
  model.Handle(cmd, [takes, handler, other](TRegisterModel& m, const std::string& d) {
    if (takes(d)) return handler(m, d);
    return other ? other(m, d) : TAnswer::Error(kErrUnknownCommand);
  });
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
