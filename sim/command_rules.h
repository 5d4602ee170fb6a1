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

using TCheck = std::optional<TAnswer>;

// The first refusal among the checks, if any.
TCheck First(std::initializer_list<TCheck> checks);

// A refusal when the data is not `n` bytes long.
std::optional<TAnswer> RequireLength(const std::string& data, size_t n);

bool AllDigits(const std::string& s);
// `digits` decimal digits as a number; false when they are not all digits.
bool ParseDigits(const std::string& text, int64_t& value);
// An amount in hundredths as 10 digits, a minus sign first when negative.
std::string AmountField(int64_t hundredths);
// An amount as the printer shows it: "12,34".
std::string AmountText(int64_t hundredths);

// The catalogue gives some codes to two commands; their data tells them
// apart. Data that `takes` goes to `handler`, the rest to the handler the
// code had.
void ShareCode(TRegisterModel& model, int cmd, bool (*takes)(const std::string&),
               TRegisterModel::THandler handler);
// `value` in decimal, zero-padded to `width`.
std::string ZeroPad(long long value, int width);

}  // namespace orvx::sim
