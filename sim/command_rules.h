// What the simulated register checks before it obeys a command - the mode
// it must be in, a Z report that is due - and the small text helpers every
// command family of the model shares.
#pragma once

#include <optional>
#include <string>

#include "sim/register_model.h"

namespace orvx::sim {

// Service mode (command 1) for fiscal identity, header lines and the clock.
std::optional<TAnswer> RequireService(const TRegisterState& s);
// Programming mode (owner login 51, or service mode) for parameters.
std::optional<TAnswer> RequireProgramming(const TRegisterState& s);
// Settings may not change while a daily Z report is due.
std::optional<TAnswer> RequireNoZReportDue(const TRegisterState& s);

bool AllDigits(const std::string& s);
// `value` in decimal, zero-padded to `width`.
std::string ZeroPad(long long value, int width);

}  // namespace orvx::sim
