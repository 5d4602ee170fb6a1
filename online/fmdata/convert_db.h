// A fiscal-memory dump is a fixed arrangement of binary records: header,
// identification, tax-rate changes, daily reports, services and resets. Each
// converter decodes one kind into labelled lines for people, in the host's
// date and number conventions, and rejects records the memory never wrote.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "online/common/ini_file.h"
#include "online/journal/zeltoencode.h"
#include "platform/host_locale.h"

namespace online {

// Date and time fields in BCD: yy mm dd hh nn [ss].
struct TFmDateTime {
  int Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

// The tax contained in a gross amount, exactly: rate x amount / (rate + 100 %),
// rounded half to even. Amount in hundredths, rate in hundredths of a percent.
int64_t TaxInAmount(int64_t amount, int64_t rate);

// Letters of the five tax rates, in record order.
inline constexpr char kTaxLetters[5] = {'A', 'E', 'J', 'K', 'M'};
using TTaxRates = std::array<int64_t, 5>;  // hundredths of a percent

class TConvertDb {
 public:
  // Takes the host's conventions as they are now.
  TConvertDb();
  virtual ~TConvertDb() = default;

  TZeltoencode Encoding;
  // Lines of the last record decoded.
  std::vector<std::string> Lines;
  char Decimals() const { return FLocale.DecimalSeparator; }
  char DateS() const { return FDateSeparator; }

  // Decodes one record into Lines; false when the record is invalid (bad BCD,
  // impossible date, too short).
  virtual bool Parse(std::span<const uint8_t> bytes) = 0;
  // Reads this converter's labels; a file that does not exist leaves them empty.
  virtual void LoadLabels(const TIniFile& labels) = 0;

  // Amount in hundredths with thousands separators and two decimals.
  std::string AmountText(int64_t hundredths) const;
  // The host's short date and long time; the time is left out at midnight.
  std::string DateTimeText(const TFmDateTime& when) const;

 protected:
  // Reads 5 or 6 BCD bytes; false on bad BCD or an impossible date or time.
  bool ReadDateTime(std::span<const uint8_t> bytes, size_t position, bool seconds, TFmDateTime& out) const;
  static std::string Label(const TIniFile& labels, const char* section, const char* key, const char* fallback);

  orvx::THostLocale FLocale;
  char FDateSeparator = '/';
};

enum THeadMode { hmMessage, hmIBFM };

// Header block (five message lines) or dated identification block.
class THEDER_INFO : public TConvertDb {
 public:
  THeadMode Mode = hmMessage;
  bool Parse(std::span<const uint8_t> bytes) override;
  void LoadLabels(const TIniFile& labels) override;

 private:
  std::string FIbfm, FDatum;
};

// Identification block: PIB, date and JIB.
class TJIBPIB : public TConvertDb {
 public:
  bool Parse(std::span<const uint8_t> bytes) override;
  void LoadLabels(const TIniFile& labels) override;

 private:
  std::string FTitle, FDatum, FPib, FJib;
};

// Tax-rate change. Keeps the rates of every record parsed, by number, for the
// daily reports that name them.
class TEPROM_TAX : public TConvertDb {
 public:
  int id = 0;
  bool Parse(std::span<const uint8_t> bytes) override;
  void LoadLabels(const TIniFile& labels) override;

  void ClearRates() { FRates = {}; }
  // Rates of tax record n (1..30), when the dump holds a valid one.
  std::optional<TTaxRates> RatesOf(int64_t n) const;

 private:
  std::array<std::optional<TTaxRates>, 31> FRates{};
  std::string FTitle, FDatum, FBp;
};

// Daily (Z) report with receipt ranges, amounts and the taxes in them.
class TEPROM_Z1REP : public TConvertDb {
 public:
  // Receipt numbers at the end of the previous report.
  int64_t fsNo = 0, rfNo = 0;
  const TEPROM_TAX* eTax = nullptr;
  // Receipt numbers at the end of this report, after Parse.
  int64_t LastFsNo = 0, LastRfdNo = 0;

  bool Parse(std::span<const uint8_t> bytes) override;
  void LoadLabels(const TIniFile& labels) override;

 private:
  std::string FTitle;
};

class TEPROM_SERVICE : public TConvertDb {
 public:
  int id = 0;
  bool Parse(std::span<const uint8_t> bytes) override;
  void LoadLabels(const TIniFile& labels) override;

 private:
  std::string FTitle, FBs;
};

class TEPROM_RECOVERY : public TConvertDb {
 public:
  int id = 0;
  bool Parse(std::span<const uint8_t> bytes) override;
  void LoadLabels(const TIniFile& labels) override;

 private:
  std::string FTitle, FBr, FType, FDatum;
};

}  // namespace online
