// What a journal download asks the register for: which mode, which
// documents, and a range of 16 characters - two dates, or Z reports with
// their receipts. A saving download splits its request into one range per
// calendar month or per Z report and names each file after its range.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/civil_date.h"

namespace orvx {

// The options dialog's choices, in their order.
enum class TJournalMode { kTraining, kNormal, kBoth };
enum class TJournalDocuments { kAll, kFiscal, kNonFiscal };
enum class TJournalRangeKind { kByDate, kByNumber };

inline constexpr size_t kJournalRangeWidth = 16;

struct TJournalRequest {
  TJournalMode mode = TJournalMode::kNormal;
  TJournalRangeKind kind = TJournalRangeKind::kByDate;
  std::string range;  // kJournalRangeWidth characters
  TJournalDocuments documents = TJournalDocuments::kAll;
};

// The letters of the block request: mode "T", "N" or "A"; range kind "A"
// (dates) or "R" (numbers); document type "0", "1" or "4".
std::string ModeLetter(TJournalMode mode);
std::string RangeKindLetter(TJournalRangeKind kind);
std::string DocumentTypeDigit(TJournalDocuments documents);

// Both dates as "yyyymmdd".
std::string JournalDateRange(const TCivilTime& from, const TCivilTime& to);
// Z report `from` and its first receipt to Z report `to` and receipt 9999;
// each number in at least four digits.
std::string JournalNumberRange(int from, int to);

// The saving download's ranges by date: one when both dates lie in the same
// month (a to-date before the from-date there is the register's to judge);
// otherwise the from-date to the end of its month, each whole month
// between, and the to-date's month up to the to-date. Nothing when the
// to-date lies in an earlier month than the from-date: no split reaches it.
std::optional<std::vector<std::string>> BuildJournalRanges(const TCivilTime& from, const TCivilTime& to);
// By number: one range per Z report from `from` to `to`; none when to < from.
std::vector<std::string> BuildJournalRanges(int from, int to);

// "EJ_D" (by date) or "EJ_N" (by number), the range, ".TXT".
std::string JournalFileName(const TJournalRequest& request);

}  // namespace orvx
