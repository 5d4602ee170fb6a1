/*
 * Turns the parameters editor's values into the fixed-width request texts the register takes, and
 * cuts its answers back into values by fixed field offsets. Field and Is bound every access by the
 * answer's length, so a short answer gives shorter or empty fields and unchecked flags instead of
 * reading past its end. Numeric fields go through ConvertInt32, while ZeroPadded and PadText fill
 * outgoing fields to their widths.
 */
#include "tarvex/commands/parameter_texts.h"

#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/text_helpers.h"

namespace orvx {
namespace {

// The field at `pos`, as much of it as the answer holds.
std::u16string_view Field(std::u16string_view answer, size_t pos, size_t count) {
  // substr clamps the count to what remains, and a `pos` at or past the end gives an empty view
  // instead of the out_of_range that substr would throw.
  return pos < answer.size() ? answer.substr(pos, count) : std::u16string_view();
}

bool Is(std::u16string_view answer, size_t pos, char16_t c) {
  return pos < answer.size() && answer[pos] == c;
}

char16_t Digit(bool one) {
  return one ? u'1' : u'0';
}

std::u16string Number(int n) {
  // Width 1, so numbers 1..9 take one character.
  return ZeroPadded(n, 1);
}

// Flag 3 reads the other way round in the editor.
constexpr size_t kInvertedFlag = 2;
// The register's fixed flag characters 6..8.
constexpr std::u16string_view kFixedFlags = u"100";

constexpr size_t kDecimalsWidth = 1;

}  // namespace

std::u16string LimitsText(const TLimits& limits) {
  return u"1" + ZeroPadded(limits.discount, kLimitWidth) + ZeroPadded(limits.increase, kLimitWidth);
}

TLimits ParseLimits(std::u16string_view answer) {
  TLimits limits;
  limits.discount = ConvertInt32(Field(answer, 0, kLimitWidth));
  limits.increase = ConvertInt32(Field(answer, kLimitWidth, kLimitWidth));
  return limits;
}

std::u16string SystemFlagsText(const TSystemFlags& flags) {
  std::u16string text = u"1";
  // The flag is compared against whether this is the inverted position: a checked box 3 is sent as
  // '0' and every other checked box as '1'.
  for (size_t i = 0; i < flags.size(); ++i) text += Digit(flags[i] != (i == kInvertedFlag));
  return text + std::u16string(kFixedFlags);
}

TSystemFlags ParseSystemFlags(std::u16string_view answer) {
  TSystemFlags flags{};
  // The inverted flag counts as checked when its character is '0'; a character missing from the
  // answer reads as unchecked for every flag.
  for (size_t i = 0; i < flags.size(); ++i) flags[i] = Is(answer, i, i == kInvertedFlag ? u'0' : u'1');
  return flags;
}

bool ForeignCurrencyInUse(std::u16string_view flags_answer) {
  // The last of the kSystemFlags characters, read at index kSystemFlags - 1; a shorter answer
  // reads as not in use.
  return Is(flags_answer, kSystemFlags - 1, u'1');
}

std::u16string CurrencyReadText(int n) {
  // With a one-character number, the zeros fill the request to kCurrencyTextWidth characters in
  // total.
  return u"1" + Number(n) + std::u16string(kCurrencyTextWidth - 2, u'0');
}

std::u16string CurrencyText(int n, const TCurrency& currency) {
  return u"0" + Number(n) + PadText(currency.name, kCurrencyNameWidth, u' ') +
         ZeroPadded(currency.rate, kCurrencyRateWidth) + currency.decimals + Digit(currency.print_decimals);
}

TCurrency ParseCurrency(std::u16string_view answer) {
  // The field at 0 is skipped; with the header's widths 10 and 9, the rate starts at 11, the
  // decimals at 20 and the print flag at 21.
  constexpr size_t name_at = 1, rate_at = name_at + kCurrencyNameWidth;
  constexpr size_t decimals_at = rate_at + kCurrencyRateWidth, print_at = decimals_at + kDecimalsWidth;
  TCurrency currency;
  currency.name = TrimText(Field(answer, name_at, kCurrencyNameWidth));
  currency.rate = ConvertInt32(Field(answer, rate_at, kCurrencyRateWidth));
  currency.decimals = std::u16string(Field(answer, decimals_at, kDecimalsWidth));
  currency.print_decimals = Is(answer, print_at, u'1');
  return currency;
}

std::u16string ClerkText(int n, const TClerk& clerk) {
  return u"1" + Number(n) + clerk.password + PadText(clerk.name, kClerkNameWidth, u' ');
}

TClerks ParseClerks(std::u16string_view answer) {
  // Clerks follow one another without separators, so with the header's widths 3 and 10 clerk i
  // starts at i * 13.
  constexpr size_t stride = kClerkPasswordWidth + kClerkNameWidth;
  TClerks clerks;
  for (size_t i = 0; i < clerks.size(); ++i) {
    clerks[i].password = std::u16string(Field(answer, i * stride, kClerkPasswordWidth));
    clerks[i].name = TrimText(Field(answer, i * stride + kClerkPasswordWidth, kClerkNameWidth));
  }
  return clerks;
}

std::u16string DepartmentTaxText(const TDepartmentTaxes& taxes) {
  std::u16string text = u"1";
  for (const int32_t tax : taxes) text += Number(tax);
  return text;
}

TDepartmentTaxes ParseDepartmentTaxes(std::u16string_view answer) {
  TDepartmentTaxes taxes{};
  // Department i's tax index is the single character at position i.
  for (size_t i = 0; i < taxes.size(); ++i) taxes[i] = ConvertInt32(Field(answer, i, 1));
  return taxes;
}

std::u16string TaxRatesText(const TTaxRates& rates) {
  std::u16string text;
  for (const int32_t rate : rates) text += ZeroPadded(rate, kTaxRateWidth);
  return text;
}

std::vector<int32_t> ParseTaxRates(std::u16string_view answer, size_t count) {
  std::vector<int32_t> rates;
  for (size_t i = 0; i < count; ++i)
    rates.push_back(ConvertInt32(Field(answer, i * kTaxRateWidth, kTaxRateWidth)));
  return rates;
}

std::vector<std::u16string> AnswerLines(std::u16string_view answer, size_t count) {
  std::vector<std::u16string> lines;
  // Line i starts at i * kLineWidth; lines are not trimmed here.
  for (size_t i = 0; i < count; ++i) lines.emplace_back(Field(answer, i * kLineWidth, kLineWidth));
  return lines;
}

}  // namespace orvx
