/*
 * Reads what the register holds for the fiscal summary, lays it out as receipt lines and prints
 * them. ReadFiscalData fills TFiscalData through a fixed order of reads. The owner login covers
 * the status, rates, department taxes and footer; a service login then covers the header.
 * FiscalSummaryLines joins that data with the owner's identity texts into exactly kSummaryLines
 * padded lines. PrintLines sends them one print command each.
 */
#include "tarvex/commands/fiscal_summary.h"

#include <algorithm>

#include "platform/civil_date.h"
#include "tarvex/commands/parameter_commands.h"
#include "tarvex/commands/parameter_procedures.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/text_helpers.h"

namespace orvx {
namespace {

int32_t ReadRates(TFiscalData& data) {
  std::u16string answer;
  const int32_t result = ReadText(ReadTaxRates, answer);
  // An empty answer leaves the rates at their earlier values (0 in a fresh TFiscalData).
  if (result == 0 && !answer.empty()) {
    const std::vector<int32_t> rates = ParseTaxRates(answer, kTaxRatesRead);
    std::copy(rates.begin(), rates.end(), data.tax_rates.begin());
  }
  return result;
}

// The labels are UTF-8 literals, so their Slovak letters survive the conversion.
std::u16string U(const char* utf8) {
  return Utf8ToUtf16(utf8);
}

void AddAnswerLines(std::vector<std::u16string>& lines, std::u16string_view answer, size_t count) {
  for (auto& line : AnswerLines(answer, count)) lines.push_back(std::move(line));
}

}  // namespace

TSummaryTexts SummaryTexts(const TFiscalIdentity& identity) {
  // "SK" goes in front only for a VAT payer: dic "2020123456" shows as "SK2020123456".
  return {U("IČO:") + identity.ico, (identity.vat_payer ? u"SK" : u"") + identity.dic, identity.dkp};
}

int32_t ReadFiscalData(TFiscalData& data, const std::function<void(int32_t code)>& on_status_failure) {
  if (const int32_t r = LoginAsOwner(); r != 0) return r;
  TSWStatus sw;
  // A failed status read is only reported; the reading goes on, and the clock comes from the
  // unread status.
  if (const int32_t r = ReadSWStatus(sw); r != 0) on_status_failure(r);
  data.clock = sw.FM_DateTime;
  if (const int32_t r = ReadRates(data); r != 0) return r;
  if (const int32_t r =
          ReceiveDepartmentTaxes(nullptr, [&](const TDepartmentTaxes& t) { data.department_taxes = t; });
      r != 0) {
    return r;
  }
  if (const int32_t r = ReadText(ReadFooter, data.footer); r != 0) return r;
  // The header is read under the service login, after everything the owner login covers.
  if (const int32_t r = LoginAsService(); r != 0) return r;
  return ReadText(ReadHeader, data.header);
}

std::vector<std::u16string> FiscalSummaryLines(const TFiscalData& data, const TSummaryTexts& texts,
                                               char16_t decimal_separator) {
  const TCivilTime clock = DecodeDateTime(data.clock);
  std::vector<std::u16string> lines = {U("   SUMARIZÁCIA FISKÁLNYCH DÁT"),
                                       u"",
                                       U("Dátum a čas :"),
                                       Utf8ToUtf16(FormatCivil("dd.MM.yyyy HH:mm:ss", clock)),
                                       u"",
                                       U("IČ DPH / DIČ :"),
                                       texts.dic,
                                       u"",
                                       U("DKP :"),
                                       texts.dkp,
                                       u"",
                                       U("Dane :")};
  for (size_t i = 0; i < data.tax_rates.size(); ++i) {
    // Rates are numbered from 1; with ',' as separator, a rate of 2000 shows as "1 :   20,00%".
    lines.push_back(ZeroPadded(static_cast<int64_t>(i + 1), 1) + u" :   " +
                    HundredthsText(data.tax_rates[i], decimal_separator) + u"%");
  }
  lines.insert(lines.end(), {u"", U("Oddelenia :")});
  for (size_t i = 0; i < data.department_taxes.size(); ++i) {
    // Departments are lettered from 'A' by index.
    lines.push_back(std::u16string(1, static_cast<char16_t>(u'A' + i)) + u" :   " +
                    ZeroPadded(data.department_taxes[i], 1));
  }
  lines.insert(lines.end(), {u"", U("Hlavička :")});
  AddAnswerLines(lines, data.header, kHeaderLines);
  // Without a header an empty line takes the IČO's place, so the sections below keep their
  // positions.
  lines.push_back(data.header.empty() ? u"" : texts.ico);
  lines.insert(lines.end(), {u"", U("Pätička :")});
  AddAnswerLines(lines, data.footer, kFooterLines);
  lines.insert(lines.end(), {u"", U("Potvrdzujem správnosť zadaných"), U("údajov"), u"", u"",
                             U("Podpis : .......................")});
  // Trims or fills with empty lines to exactly 53, however many lines the answers held.
  lines.resize(kSummaryLines);
  for (auto& line : lines) line = PadRight(line, static_cast<int>(kLineWidth));
  return lines;
}

int32_t PrintLines(const std::vector<std::u16string>& lines) {
  for (const auto& line : lines) {
    const std::string text = UnicodeToAnsi(line);
    // Stops at the first failing line; the lines before it are already printed.
    if (const int32_t r = PrintTextLine(text.c_str()); r != 0) return r;
  }
  return 0;
}

}  // namespace orvx
