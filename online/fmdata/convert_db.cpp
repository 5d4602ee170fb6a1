/*
 * Decodes fixed-layout fiscal-memory records into labelled text lines. Each converter's Parse
 * checks the span's length and reads its BCD date through ReadDateTime, rejecting the record when
 * that fails. It then rebuilds Lines from fields decoded by Encoding, formatted by AmountText and
 * DateTimeText in the host locale captured at construction. Every label stays empty until
 * LoadLabels runs. TEPROM_Z1REP takes its tax rates from a TEPROM_TAX, so the rate records must be
 * parsed before the reports that name them for the taxes to be shown.
 */
#include "online/fmdata/convert_db.h"

#include <algorithm>

#include "platform/civil_date.h"

namespace online {
namespace {

// The shortest record each converter accepts; a shorter span is rejected before any field is read.
constexpr size_t kHeaderSize = 256;
constexpr size_t kTaxSize = 19;
constexpr size_t kReportSize = 121;
constexpr size_t kServiceSize = 15;
constexpr size_t kResetSize = 10;

bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Floor division and remainder for a positive divisor.
void FloorDivide(int64_t num, int64_t den, int64_t& q, int64_t& r) {
  q = num / den;
  r = num % den;
  if (r < 0) {
    --q;
    r += den;
  }
}

}  // namespace

// Uses rate*amount/den = rate*q + rate*rem/den, so only the remainder term needs rounding.
// Example: amount 1000 (10.00) at rate 2000 (20 %) gives den 12000, q 0, rem 1000 and num 2000000.
// Floor division gives 166 remainder 8000, and since 16000 exceeds 12000 the result rounds up to
// 167, that is 1.67.
int64_t TaxInAmount(int64_t amount, int64_t rate) {
  int64_t den = rate + 10000;
  if (den == 0) return 0;  // a rate of -100 % contains no tax; no field can encode it
  // amount = q * den + rem keeps every product within 64 bits.
  const int64_t q = amount / den;
  const int64_t rem = amount % den;
  const int64_t whole = rate * q;
  int64_t num = rate * rem;
  // Flipping both signs keeps the quotient and makes the divisor positive, as FloorDivide
  // requires.
  if (den < 0) {
    den = -den;
    num = -num;
  }
  int64_t fq, fr;
  FloorDivide(num, den, fq, fr);
  // Half to even: a remainder of exactly half of den rounds up only when fq is odd, so a quotient
  // of 0 stays 0 and a quotient of 1 becomes 2.
  if (2 * fr > den || (2 * fr == den && (fq & 1) != 0)) ++fq;
  return whole + fq;
}

// The date separator is the first character of the short date format that is not a letter or an
// apostrophe. For dd.MM.yyyy that is '.', and a format made only of letters keeps '/'.
TConvertDb::TConvertDb() : FLocale(orvx::HostLocale()) {
  for (char c : FLocale.ShortDateFormat) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'')) {
      FDateSeparator = c;
      break;
    }
  }
}

// Example with '.' as the thousands separator and ',' as the decimal separator: -123456789 gives
// the digits 1234567, grouped from the right as 1.234.567, then ,89 and the sign, so
// -1.234.567,89. Negation goes through uint64_t so that the most negative value still has a
// magnitude.
std::string TConvertDb::AmountText(int64_t hundredths) const {
  const bool negative = hundredths < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(hundredths) : static_cast<uint64_t>(hundredths);
  const std::string digits = std::to_string(magnitude / 100);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0 && FLocale.ThousandSeparator != 0) out += FLocale.ThousandSeparator;
    out += digits[i];
  }
  const unsigned cents = static_cast<unsigned>(magnitude % 100);
  out += FLocale.DecimalSeparator;
  out += static_cast<char>('0' + cents / 10);
  out += static_cast<char>('0' + cents % 10);
  if (negative) out.insert(0, 1, '-');
  if (out.size() < 3) out.insert(0, 3 - out.size(), ' ');
  return out;
}

std::string TConvertDb::DateTimeText(const TFmDateTime& t) const {
  const orvx::TCivilTime civil{t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second};
  std::string text = orvx::FormatCivil(FLocale.ShortDateFormat, civil);
  // Exactly midnight counts as no time, so such a record shows only its date.
  if (t.Hour != 0 || t.Minute != 0 || t.Second != 0) {
    text += " " + orvx::FormatCivil(FLocale.LongTimeFormat, civil);
  }
  return text;
}

// Each field is one byte decoded as two hex characters, and a digit above 9 rejects the record.
// The two-digit year is taken as 2000 plus its value. The position is advanced here only when
// Encoding.Isinclen is false.
bool TConvertDb::ReadDateTime(std::span<const uint8_t> bytes, size_t position, bool seconds,
                              TFmDateTime& out) const {
  int v[6] = {};
  const int count = seconds ? 6 : 5;
  for (int i = 0; i < count; ++i) {
    const std::string bcd = Encoding.DecodeHex(bytes, position, 1);
    if (bcd[0] > '9' || bcd[1] > '9') return false;
    v[i] = (bcd[0] - '0') * 10 + (bcd[1] - '0');
    if (!Encoding.Isinclen) ++position;
  }
  out = {2000 + v[0], v[1], v[2], v[3], v[4], v[5]};
  return orvx::IsValidDate(out.Year, out.Month, out.Day) && orvx::IsValidTime(out.Hour, out.Minute, out.Second);
}

// An existing label file without the key gives the built-in fallback, but a label file that does
// not exist gives an empty label, not the fallback.
std::string TConvertDb::Label(const TIniFile& labels, const char* section, const char* key, const char* fallback) {
  return labels.Exists() ? labels.ReadString(section, key, fallback) : std::string();
}

// --- header and identification -------------------------------------------

void THEDER_INFO::LoadLabels(const TIniFile& labels) {
  FIbfm = Label(labels, "HEDER_INFO", "IBFM", "IBFM");
  FDatum = Label(labels, "HEDER_INFO", "DATUM", "DATUM");
}

// Message mode keeps the non-blank ones of five 32-byte text slices at offsets 0 to 128 and needs
// no date. Identification mode needs a valid date at offset 1 and shows eight characters from
// offset 60.
bool THEDER_INFO::Parse(std::span<const uint8_t> bytes) {
  Lines.clear();
  if (bytes.size() < kHeaderSize) return false;
  if (Mode == hmMessage) {
    for (size_t i = 0; i < 5; ++i) {
      size_t pos = 32 * i;
      std::string text = Encoding.DecodeText(bytes, pos, 32);
      if (!IsBlank(text)) Lines.push_back(std::move(text));
    }
    return true;
  }
  TFmDateTime when;
  if (!ReadDateTime(bytes, 1, false, when)) return false;
  size_t pos = 60;
  Lines.push_back(FIbfm + "=" + Encoding.DecodeText(bytes, pos, 8));
  Lines.push_back(FDatum + " " + DateTimeText(when));
  return true;
}

void TJIBPIB::LoadLabels(const TIniFile& labels) {
  FTitle = Label(labels, "JIBPIB", "JIBPIB", "JIB/PIB");
  FDatum = Label(labels, "JIBPIB", "DATUM", "DATUM");
  FPib = Label(labels, "JIBPIB", "PIB", "PIB");
  FJib = Label(labels, "JIBPIB", "JIB", "JIB");
}

bool TJIBPIB::Parse(std::span<const uint8_t> bytes) {
  Lines.clear();
  if (bytes.size() < kHeaderSize) return false;
  TFmDateTime when;
  // This date carries seconds; the PIB is 12 characters from offset 0 and the JIB is 13 characters
  // from offset 56.
  if (!ReadDateTime(bytes, 29, true, when)) return false;
  size_t pos = 0;
  const std::string pib = Encoding.DecodeText(bytes, pos, 12);
  pos = 56;
  const std::string jib = Encoding.DecodeText(bytes, pos, 13);
  Lines = {FTitle, FDatum + " " + DateTimeText(when), FPib + "=" + pib, FJib + "=" + jib};
  return true;
}

// --- tax rates -----------------------------------------------------------

void TEPROM_TAX::LoadLabels(const TIniFile& labels) {
  FTitle = Label(labels, "EPROM_TAX", "TAXRate", "PROMJENA PORESKE STOPE");
  FDatum = Label(labels, "EPROM_TAX", "DATUM", "DATUM");
  FBp = Label(labels, "EPROM_TAX", "BP", "BP");
}

bool TEPROM_TAX::Parse(std::span<const uint8_t> bytes) {
  Lines.clear();
  if (bytes.size() < kTaxSize) return false;
  TFmDateTime when;
  if (!ReadDateTime(bytes, 12, false, when)) return false;
  TTaxRates rates{};
  size_t pos = 0;
  for (auto& rate : rates) rate = Encoding.DecodeUnits(bytes, pos, 2);
  Lines = {FTitle, FDatum + " " + DateTimeText(when), FBp + ":" + std::to_string(id)};
  for (size_t i = 0; i < rates.size(); ++i)
    Lines.push_back(std::string(1, kTaxLetters[i]) + ":" + (rates[i] == 9999 ? "**.**" : AmountText(rates[i])));
  // Only records 1 to 30 are remembered. After ClearRates, a number whose record was erased or
  // rejected stays empty, and RatesOf gives nothing for it.
  if (id >= 1 && id <= 30) FRates[static_cast<size_t>(id)] = rates;
  return true;
}

std::optional<TTaxRates> TEPROM_TAX::RatesOf(int64_t n) const {
  if (n < 1 || n > 30) return std::nullopt;
  return FRates[static_cast<size_t>(n)];
}

// --- daily report --------------------------------------------------------

void TEPROM_Z1REP::LoadLabels(const TIniFile& labels) {
  FTitle = Label(labels, "EPROM_Z1REP", "DAILYREPORT", "DAILY REPORT");
}

// Needs 121 bytes and a valid date at offset 2. Five sales totals and five refund totals of six
// units each start at 39 and 69, and the tax-set number at 102 selects the rate record for the
// contained taxes.
bool TEPROM_Z1REP::Parse(std::span<const uint8_t> bytes) {
  Lines.clear();
  if (bytes.size() < kReportSize) return false;
  TFmDateTime when;
  if (!ReadDateTime(bytes, 2, false, when)) return false;
  auto units = [&](size_t pos, size_t length) { return Encoding.DecodeUnits(bytes, pos, length); };
  const int64_t di = units(0, 2);
  const int64_t last_fs = units(7, 4);
  const int64_t last_rf = units(11, 4);
  const int64_t tax_set = units(102, 1);
  int64_t sales[5], refunds[5];
  for (size_t i = 0; i < 5; ++i) {
    sales[i] = units(39 + 6 * i, 6);
    refunds[i] = units(69 + 6 * i, 6);
  }
  // before is the previous report's last number: 120 then 135 gives 121-135, while an unchanged
  // number gives 0-0 for a report with no new receipts of that kind.
  auto range = [](const char* label, int64_t before, int64_t last) {
    return std::string(label) + (last == before ? "0-0" : std::to_string(before + 1) + "-" + std::to_string(last));
  };
  // A tax set that names no valid rate record gives no tax: the lines show the
  // mark of an unused rate rather than an invented amount.
  const std::optional<TTaxRates> rates = eTax != nullptr ? eTax->RatesOf(tax_set) : std::nullopt;
  auto add_amounts = [&](const char* const* names, const int64_t* amounts, const char* total) {
    int64_t sum = 0;
    for (size_t i = 0; i < 5; ++i) {
      Lines.push_back(std::string(names[i]) + ":" + AmountText(amounts[i]));
      sum += amounts[i];
    }
    Lines.push_back(std::string(total) + ":" + AmountText(sum));
  };
  auto add_taxes = [&](const char* const* names, const int64_t* amounts, const char* total) {
    int64_t sum = 0;
    for (size_t i = 0; i < 5; ++i) {
      if (rates) {
        const int64_t tax = TaxInAmount(amounts[i], (*rates)[i]);
        sum += tax;
        Lines.push_back(std::string(names[i]) + ":" + AmountText(tax));
      } else {
        Lines.push_back(std::string(names[i]) + ":**.**");
      }
    }
    Lines.push_back(std::string(total) + ":" + (rates ? AmountText(sum) : std::string("**.**")));
  };
  static const char* const kSales[] = {"TA", "TE", "TJ", "TK", "TM"};
  static const char* const kSalesTax[] = {"ZA", "ZE", "ZJ", "ZK", "ZM"};
  static const char* const kRefunds[] = {"AT", "ET", "JT", "KT", "MT"};
  static const char* const kRefundTax[] = {"AZ", "EZ", "JZ", "KZ", "MZ"};

  Lines.push_back(FTitle);
  Lines.push_back("DATUM:" + DateTimeText(when));
  Lines.push_back(range("BF:", fsNo, last_fs));
  Lines.push_back(range("RF:", rfNo, last_rf));
  Lines.push_back("SEA:" + std::to_string(units(15, 4)) + "/" + std::to_string(units(24, 4)));
  Lines.push_back("SRA:" + std::to_string(units(28, 2)) + "/" + std::to_string(units(35, 4)));
  Lines.push_back("SEP:" + AmountText(units(19, 5)));
  Lines.push_back("SRP:" + AmountText(units(30, 5)));
  add_amounts(kSales, sales, "TU");
  add_taxes(kSalesTax, sales, "ZU");
  add_amounts(kRefunds, refunds, "UT");
  add_taxes(kRefundTax, refunds, "UZ");
  Lines.push_back("DI:" + std::to_string(di));
  // ConvertBytes feeds these into fsNo and rfNo of the next report, so the ranges chain from one
  // accepted report to the next.
  LastFsNo = last_fs;
  LastRfdNo = last_rf;
  return true;
}

// --- service and reset ---------------------------------------------------

void TEPROM_SERVICE::LoadLabels(const TIniFile& labels) {
  FTitle = Label(labels, "EPROM_SERVICE", "SERVIS", "SERVIS");
  FBs = Label(labels, "EPROM_SERVICE", "BS", "BS");
}

// Both dates, at offsets 3 and 8, must be valid; the type byte at offset 2 picks the letter shown
// after the first date.
bool TEPROM_SERVICE::Parse(std::span<const uint8_t> bytes) {
  Lines.clear();
  if (bytes.size() < kServiceSize) return false;
  TFmDateTime first, second;
  if (!ReadDateTime(bytes, 3, false, first) || !ReadDateTime(bytes, 8, false, second)) return false;
  size_t pos = 2;
  const int64_t type = Encoding.DecodeUnits(bytes, pos, 1);
  // Types the table does not name are shown by number, so nothing is hidden.
  static const char kLetters[] = "NTBPFOKMI";
  const std::string letter = type >= 0 && type <= 8 ? std::string(1, kLetters[type]) : std::to_string(type);
  Lines = {FTitle, FBs + ":" + std::to_string(id), DateTimeText(first) + " " + letter, DateTimeText(second)};
  return true;
}

void TEPROM_RECOVERY::LoadLabels(const TIniFile& labels) {
  FTitle = Label(labels, "EPROM_RECOVERY", "RESET", "RESET");
  FBr = Label(labels, "EPROM_RECOVERY", "BR", "BR");
  FType = Label(labels, "EPROM_RECOVERY", "RESETTIP", "RESET TIP");
  FDatum = Label(labels, "EPROM_RECOVERY", "DATUM", "DATUM");
}

bool TEPROM_RECOVERY::Parse(std::span<const uint8_t> bytes) {
  Lines.clear();
  if (bytes.size() < kResetSize) return false;
  TFmDateTime when;
  if (!ReadDateTime(bytes, 3, false, when)) return false;
  size_t pos = 2;
  const int64_t type = Encoding.DecodeUnits(bytes, pos, 1);
  const std::string letter = type == 0 ? "C" : type == 1 ? "P" : std::to_string(type);
  Lines = {FTitle, FBr + ":" + std::to_string(id), FType + ":" + letter, FDatum + ":" + DateTimeText(when), ""};
  return true;
}

}  // namespace online
