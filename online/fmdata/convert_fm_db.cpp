/*
 * Runs the convert_db converters over a dump held whole in memory and writes results through
 * TTargetFile, so a target is replaced only on Commit. ConvertBytes takes the header, the
 * identification, the tax records, the daily reports, the services and the resets in that order.
 * It skips all-0xFF records and records a converter rejects, and joins the lines of each accepted
 * converter into Lines. Extract works separately, turning fixed 203-byte text records into a
 * tab-separated table.
 */
#include "online/fmdata/convert_fm_db.h"

#include <algorithm>
#include <cstring>

#include "online/common/files.h"

namespace online {
namespace {

bool IsErased(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; });
}

struct TColumn {
  const char* Name;
  size_t Offset, Size;
  bool Amount;
};

// The columns lie back to back from offset 0 to 203, one full text record. Only Amount columns are
// parsed and reformatted; the rest are copied up to their first NUL.
constexpr TColumn kColumns[] = {
    {"Tin", 0, 10, false},           {"Mrc", 10, 10, false},           {"Z_number", 20, 4, false},
    {"Z_date", 24, 6, false},        {"Taxable1", 30, 10, true},       {"Tax1", 40, 10, true},
    {"Taxable2", 50, 10, true},      {"Tax2", 60, 10, true},           {"Taxable3", 70, 10, true},
    {"Tax3", 80, 10, true},          {"NonTaxable", 90, 10, true},     {"RefTaxable1", 100, 10, true},
    {"RefTax1", 110, 10, true},      {"RefTaxable2", 120, 10, true},   {"RefTax2", 130, 10, true},
    {"RefTaxable3", 140, 10, true},  {"RefTax3", 150, 10, true},       {"RefNonTaxable", 160, 10, true},
    {"DailyFiscRec", 170, 4, false}, {"DailyNonFiscRec", 174, 4, false}, {"DailyRefRec", 178, 4, false},
    {"DateLastFiscRec", 182, 6, false}, {"TimeLastFiscRec", 188, 4, false}, {"TotalFiscRec", 192, 8, false},
    {"DailyResetCount", 200, 3, false},
};

// Hundredths written as an integer, blanks around and an optional sign.
bool ParseHundredths(const std::string& text, int64_t& value) {
  // Only spaces are trimmed. A sign alone, an empty field or any other character fails, so "
  // -1234 " gives -1234 but "12.34" fails.
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  bool negative = false;
  if (b < e && (text[b] == '-' || text[b] == '+')) negative = text[b++] == '-';
  if (b == e) return false;
  value = 0;
  for (size_t i = b; i < e; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');  // at most 10 characters: no overflow
  }
  if (negative) value = -value;
  return true;
}

// value / 100 as "%10.2f" with the locale's decimal separator.
std::string FixedAmount(int64_t hundredths, char decimal) {
  // Example with ',': -12345 gives -123,45, padded on the left to ten characters; longer results
  // are not cut.
  const bool negative = hundredths < 0;
  const uint64_t m = negative ? 0 - static_cast<uint64_t>(hundredths) : static_cast<uint64_t>(hundredths);
  std::string out = (negative ? "-" : "") + std::to_string(m / 100) + decimal +
                    static_cast<char>('0' + m % 100 / 10) + static_cast<char>('0' + m % 10);
  if (out.size() < 10) out.insert(0, 10 - out.size(), ' ');
  return out;
}

}  // namespace

TConvertFMDb::TConvertFMDb() { FHeader.Mode = hmMessage; }

// One file is read once and offered to all seven converters, FPrevious included.
void TConvertFMDb::LoadLabels(const std::filesystem::path& file) {
  const TIniFile labels(file);
  for (TConvertDb* c : std::initializer_list<TConvertDb*>{&FRecovery, &FService, &FTax, &FJibPib, &FHeader,
                                                          &FReport, &FPrevious})
    c->LoadLabels(labels);
}

void TConvertFMDb::Append(const TConvertDb& converter) {
  if (!Lines.empty()) Lines.emplace_back();
  Lines.insert(Lines.end(), converter.Lines.begin(), converter.Lines.end());
}

bool TConvertFMDb::Convert(const std::filesystem::path& dump) {
  Lines.clear();
  TSourceFile in;
  return in.Open(dump) && ConvertSource(in);
}

bool TConvertFMDb::ConvertToFile(const std::filesystem::path& dump, const std::filesystem::path& target) {
  Lines.clear();
  TSourceFile in;
  if (!in.Open(dump)) return false;
  // A source that opened but is no dump still replaces the previous listing: with nothing.
  const bool ok = ConvertSource(in);
  if (!ok) Lines.clear();
  return SaveLines(target) && ok;
}

bool TConvertFMDb::ConvertSource(TSourceFile& in) {
  // Checking the size before allocating keeps an oversized file out of memory. A read that
  // delivers less than the whole size fails the conversion.
  if (in.Size() > kMaxDumpSize) return false;  // refused unread
  std::vector<uint8_t> bytes(static_cast<size_t>(in.Size()));
  return in.Read(bytes.data(), bytes.size()) == bytes.size() && ConvertBytes(bytes);
}

bool TConvertFMDb::ConvertBytes(std::span<const uint8_t> dump) {
  Lines.clear();
  // Every record below ends within kMinDumpSize bytes, so once this check passes each subspan
  // stays inside the dump, and the result from here on is true.
  if (dump.size() < kMinDumpSize || dump.size() > kMaxDumpSize) return false;
  auto record = [&](size_t at, size_t size) { return dump.subspan(at, size); };
  auto take = [&](TConvertDb& converter, std::span<const uint8_t> bytes) {
    if (!IsErased(bytes) && converter.Parse(bytes)) Append(converter);
  };

  FHeader.Mode = hmMessage;
  take(FHeader, record(kHeaderAt, kBlockSize));
  FHeader.Mode = hmIBFM;
  take(FHeader, record(kDatedIdentificationAt, kBlockSize));
  take(FJibPib, record(kIdentificationAt, kBlockSize));

  // Rates are cleared and all tax records are parsed before any report, so each report can find
  // the rate record that its tax set names.
  FTax.ClearRates();
  for (size_t n = 1; n <= kTaxCount; ++n) {
    FTax.id = static_cast<int>(n);
    take(FTax, record(kTaxesAt + (n - 1) * kTaxSize, kTaxSize));
  }

  // FPrevious only carries the last receipt numbers between reports. An erased or rejected report
  // leaves them unchanged, so the next range starts where the last accepted report ended.
  FPrevious.LastFsNo = FPrevious.LastRfdNo = 0;
  for (size_t i = 0; i < kReportCount; ++i) {
    const auto bytes = record(kReportsAt + i * kReportSize, kReportSize);
    if (IsErased(bytes)) continue;
    FReport.eTax = &FTax;
    FReport.fsNo = FPrevious.LastFsNo;
    FReport.rfNo = FPrevious.LastRfdNo;
    if (!FReport.Parse(bytes)) continue;
    Append(FReport);
    FPrevious.LastFsNo = FReport.LastFsNo;
    FPrevious.LastRfdNo = FReport.LastRfdNo;
  }

  for (size_t n = 1; n <= kServiceCount; ++n) {
    FService.id = static_cast<int>(n);
    take(FService, record(kServicesAt + (n - 1) * kServiceSize, kServiceSize));
  }
  for (size_t n = 1; n <= kResetCount; ++n) {
    FRecovery.id = static_cast<int>(n);
    take(FRecovery, record(kResetsAt + (n - 1) * kResetSize, kResetSize));
  }
  return true;
}

bool TConvertFMDb::SaveLines(const std::filesystem::path& target) const {
  TTargetFile out;
  if (!out.Create(target)) return false;
  // WriteLine results go unchecked here; a refused write makes Commit return false and leaves the
  // target as it was.
  for (const auto& line : Lines) out.WriteLine(line);
  return out.Commit();
}

bool TConvertFMDb::Extract(const std::filesystem::path& source, const std::filesystem::path& target) {
  TSourceFile in;
  TTargetFile out;
  if (!in.Open(source) || !out.Create(target)) return false;
  const char decimal = orvx::HostLocale().DecimalSeparator;
  std::string row;
  for (const auto& column : kColumns) {
    if (!row.empty()) row += '\t';
    row += column.Name;
  }
  out.WriteLine(row);
  bool ok = true;
  char record[kTextRecordSize];
  // Records are read whole; a final piece shorter than 203 bytes ends the loop without becoming a
  // row.
  while (ok && in.Read(record, kTextRecordSize) == kTextRecordSize) {
    row.clear();
    for (const auto& column : kColumns) {
      const char* field = record + column.Offset;
      std::string text(field, std::find(field, field + column.Size, '\0'));
      if (&column != &kColumns[0]) row += '\t';
      if (!column.Amount) {
        row += text;
        continue;
      }
      int64_t value = 0;
      // Breaking here leaves ok false, so the partial row is not written and the while condition
      // stops reading, but Commit still runs.
      if (!ParseHundredths(text, value)) {
        ok = false;
        break;
      }
      row += FixedAmount(value, decimal);
    }
    if (ok) out.WriteLine(row);
  }
  return out.Commit() && ok;
}

}  // namespace online
