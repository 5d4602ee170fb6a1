// The summary of a register's fiscal data that the owner checks and signs:
// what the register holds (clock, tax rates, department tax indexes, header,
// footer) beside the identity numbers the owner typed, as 53 receipt lines,
// read, built and printed the same way by the wizard and the command line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tarvex/commands/fiscal_procedures.h"
#include "tarvex/commands/parameter_texts.h"
#include "tarvex/data/date_time.h"

namespace orvx {

inline constexpr size_t kSummaryLines = 53;

// The identity as the summary shows it: "IČO:" and the number, the tax id
// with "SK" in front for a VAT payer, the DKP.
struct TSummaryTexts {
  std::u16string ico;
  std::u16string dic;
  std::u16string dkp;
};
TSummaryTexts SummaryTexts(const TFiscalIdentity& identity);

// What the register tells for the summary. Rates and indexes stay 0 and the
// texts empty where the register's answer was empty.
struct TFiscalData {
  TDateTime clock;  // 0 (30.12.1899) when the software status was not read
  std::array<int32_t, kTaxRatesRead> tax_rates{};
  TDepartmentTaxes department_taxes{};
  std::u16string footer;  // the answers as they came, lines of 32
  std::u16string header;
};

// The owner login; the software status (a failure goes to `on_status_failure`
// and the reading goes on); the tax rates, the department tax indexes and the
// footer; the service login and the header. 0 or the first other failure's
// code. A rate or index that is not a number throws std::invalid_argument; a
// software status whose date or time is not a number too.
int32_t ReadFiscalData(TFiscalData& data, const std::function<void(int32_t code)>& on_status_failure);

// The 53 lines, each padded with spaces to at least 32 characters; rates with
// two decimals after `decimal_separator`. The IČO closes the header section
// only when the register sent a header.
std::vector<std::u16string> FiscalSummaryLines(const TFiscalData& data, const TSummaryTexts& texts,
                                               char16_t decimal_separator);

// One printed line each (command 33), up to the first failure. 0 or its code.
int32_t PrintLines(const std::vector<std::u16string>& lines);

}  // namespace orvx
