// The parameter commands' texts as values: what the parameters editor sends
// for its fields and what it reads back from the register's answers. Pure
// functions over UTF-16 text. Answers are outside bytes: a field that must be
// a number and is not (a short answer included) throws std::invalid_argument
// "'<text>' is not a valid integer value"; nothing reads past the answer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/parameter_commands.h"

namespace orvx {

// The request of the flags, limits and department tax reads.
inline constexpr std::u16string_view kParameterReadText = u"000000000";
// The request that reads all four clerks.
inline constexpr std::u16string_view kClerksReadText = u"010000000000000";

// The highest discount and increase, in hundredths of a percent.
struct TLimits {
  int32_t discount = 0;
  int32_t increase = 0;
};
// "1", then each as 4 digits.
std::u16string LimitsText(const TLimits& limits);
TLimits ParseLimits(std::u16string_view answer);

// The five system flags as the editor shows them. Its third box says "leave
// zero items out of the daily report", which the register writes as '0'.
using TSystemFlags = std::array<bool, kSystemFlags>;
// "1", the five flag characters, "100".
std::u16string SystemFlagsText(const TSystemFlags& flags);
// Missing characters read as unchecked boxes.
TSystemFlags ParseSystemFlags(std::u16string_view answer);
// Flag 5 of a flags answer: foreign currencies are in use.
bool ForeignCurrencyInUse(std::u16string_view flags_answer);

struct TCurrency {
  std::u16string name;
  int32_t rate = 0;         // a whole number
  std::u16string decimals;  // one character, sent as it is
  bool print_decimals = false;
  // Only a currency filled in this far is sent.
  bool Complete() const { return !name.empty() && rate > 0 && !decimals.empty(); }
};
// Currency n (1..6): "1", n, 21 '0' characters.
std::u16string CurrencyReadText(int n);
// "0", n, the name padded to 10, the rate as 9 digits, the decimals, "1" or "0".
std::u16string CurrencyText(int n, const TCurrency& currency);
// One unused character, name 10 (trimmed), rate 9, decimals 1, print flag 1.
TCurrency ParseCurrency(std::u16string_view answer);

struct TClerk {
  std::u16string password;  // 3 characters to be sent
  std::u16string name;
  bool Complete() const { return password.size() == kClerkPasswordWidth && !name.empty(); }
};
using TClerks = std::array<TClerk, kClerks>;
// "1", n, the password, the name padded to 10.
std::u16string ClerkText(int n, const TClerk& clerk);
// Password 3 and name 10 (trimmed) for each clerk in turn; a short answer
// leaves the missing ones empty.
TClerks ParseClerks(std::u16string_view answer);

// The tax index of departments 1..8.
using TDepartmentTaxes = std::array<int32_t, kDepartmentTaxes>;
// "1" and one digit per department.
std::u16string DepartmentTaxText(const TDepartmentTaxes& taxes);
TDepartmentTaxes ParseDepartmentTaxes(std::u16string_view answer);

// Rates in hundredths of a percent.
using TTaxRates = std::array<int32_t, kTaxRatesSet>;
// Each rate as 4 digits.
std::u16string TaxRatesText(const TTaxRates& rates);
// The first `count` 4-digit rates of the answer.
std::vector<int32_t> ParseTaxRates(std::u16string_view answer, size_t count);

// `count` lines of kLineWidth characters from a header or footer answer, as
// far as the answer holds them (a short answer gives short or empty lines).
std::vector<std::u16string> AnswerLines(std::u16string_view answer, size_t count);

}  // namespace orvx
