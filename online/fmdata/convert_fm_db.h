// Turns a fiscal-memory dump into one labelled listing, and a file of
// 203-byte daily summaries into a tab-separated table, with no register
// attached. Records sit at fixed places in the dump; erased ones are skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "online/common/files.h"
#include "online/fmdata/convert_db.h"

namespace online {

class TConvertFMDb {
 public:
  // Dump layout.
  static constexpr size_t kHeaderAt = 256;
  static constexpr size_t kReportsAt = 768, kReportCount = 1850, kReportSize = 121;
  static constexpr size_t kServicesAt = 258560, kServiceCount = 80, kServiceSize = 15;
  static constexpr size_t kResetsAt = 260352, kResetCount = 50, kResetSize = 10;
  static constexpr size_t kTaxesAt = 261376, kTaxCount = 30, kTaxSize = 19;
  static constexpr size_t kIdentificationAt = 262528, kDatedIdentificationAt = 262556, kBlockSize = 256;
  // A dump must reach the end of its last block; the register's is 263,680 bytes.
  static constexpr size_t kMinDumpSize = kDatedIdentificationAt + kBlockSize;
  // Anything far larger is not a fiscal-memory dump; it is refused unread.
  static constexpr uint64_t kMaxDumpSize = 4u << 20;
  static constexpr size_t kTextRecordSize = 203;

  TConvertFMDb();

  // The listing of the last Convert.
  std::vector<std::string> Lines;

  // Reads fm.lng; when it does not exist every label is empty.
  void LoadLabels(const std::filesystem::path& file);
  // Decodes the dump into Lines; false when it cannot be read, is shorter than
  // the layout or larger than kMaxDumpSize. Invalid records are left out.
  bool Convert(const std::filesystem::path& dump);
  // Decodes a dump already in memory.
  bool ConvertBytes(std::span<const uint8_t> dump);
  // Convert, then the listing to `target`. False when the dump cannot be
  // opened (the target is left as it was), is no dump (the target is left
  // empty) or the target cannot be written.
  bool ConvertToFile(const std::filesystem::path& dump, const std::filesystem::path& target);
  // Lines to a text file (CR LF); false when it cannot be written.
  bool SaveLines(const std::filesystem::path& target) const;
  // 203-byte records -> header row and one tab-separated row each; a short
  // tail is ignored. False when the source cannot be read, the target cannot
  // be written, or an amount column is not a number (the rows before it stay).
  bool Extract(const std::filesystem::path& source, const std::filesystem::path& target);

 private:
  bool ConvertSource(TSourceFile& in);
  void Append(const TConvertDb& converter);

  TEPROM_RECOVERY FRecovery;
  TEPROM_SERVICE FService;
  TEPROM_TAX FTax;
  TJIBPIB FJibPib;
  THEDER_INFO FHeader;
  TEPROM_Z1REP FReport;
  TEPROM_Z1REP FPrevious;
};

}  // namespace online
