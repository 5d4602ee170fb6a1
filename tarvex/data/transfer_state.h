// The small files that let an interrupted transfer go on where it stopped: a
// PLU send's state (which register, which range, which table, the last block
// acknowledged) and the mark that a saved journal file was written whole.
// Both are read back from disk, so a damaged one is refused, never trusted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvex/data/grid_table.h"
#include "tarvex/data/journal_request.h"

namespace orvx {

// FNV-1a, 64 bits: a plain digest that tells changed bytes apart, not a
// protection against anyone who means to fool it.
inline constexpr uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
uint64_t Fnv1a64(std::string_view bytes, uint64_t digest = kFnvOffsetBasis);

// The digest of rows first..last of `table`: FNV-1a 64 over each cell's
// UTF-8 text, every cell followed by 0x1F and every row by 0x1E, columns
// 1..ColumnCount, rows in order.
uint64_t TableRangeDigest(const TGridTable& table, int first, int last);

// ---- a PLU send's state -----------------------------------------------------
//
// A text file (UTF-8, CR LF), each line in this order:
//   ORVX PLU SEND 1            the format and its version
//   dkp: <DKP>                 the register's DKP from its hardware status
//   model: <0|1>               the model the hardware status names
//   range: <first> <last>      the PLUs of the send
//   digest: <16 hex digits>    TableRangeDigest of those rows
//   block: <n>                 the last block (PLUs 8n+1..8n+8) acknowledged

inline constexpr std::string_view kPluSendStateVersion = "ORVX PLU SEND 1";

struct TPluSendState {
  std::u16string dkp;
  uint8_t model = 0;
  int first = 0;
  int last = 0;
  uint64_t digest = 0;
  int block = 0;

  bool operator==(const TPluSendState&) const = default;
};

std::vector<std::u16string> PluSendStateLines(const TPluSendState& state);
// The state file's bytes: those lines in UTF-8, so whatever the register's DKP
// holds reads back the same.
std::string PluSendStateBytes(const TPluSendState& state);
// Nothing when the text is not such a state: a line missing, out of order or
// malformed, a range that no register holds, a block outside the range.
std::optional<TPluSendState> ParsePluSendState(std::u16string_view text);

// Beside the table file: its name with ".resume" added. A table never saved
// keeps its state as kUnsavedPluStateFile in ProgramOutputDirectory (empty
// when that cannot be written).
inline constexpr std::u16string_view kUnsavedPluStateFile = u"plu.resume";
std::filesystem::path PluSendStatePath(const std::filesystem::path& table_file);

// What was found where a state may be.
struct TPluSendStateFile {
  enum class TKind { kNone, kRead, kUnreadable } kind = TKind::kNone;
  TPluSendState state;  // kRead
  std::string error;    // kUnreadable: why, naming the file
};
TPluSendStateFile LoadPluSendState(const std::filesystem::path& path);
// Replaces the file in one step; throws std::runtime_error naming it.
void SavePluSendState(const std::filesystem::path& path, const TPluSendState& state);
// Removes the file; one that is not there is no error.
void RemovePluSendState(const std::filesystem::path& path);

// ---- a journal file written whole ----------------------------------------
//
// A file of a saving download counts as complete when the mark beside it
// (its name with ".done" added) was written after the file itself was
// committed and still describes it: the same request and the same bytes.
//   ORVX JOURNAL FILE 1
//   request: <mode letter> <document digit>
//   size: <bytes>
//   digest: <16 hex digits>    Fnv1a64 of the file's bytes

inline constexpr std::string_view kJournalMarkVersion = "ORVX JOURNAL FILE 1";

std::filesystem::path JournalMarkPath(const std::filesystem::path& file);
// The mark's lines for `file_bytes` saved for `request`.
std::vector<std::u16string> JournalMarkLines(const TJournalRequest& request, std::string_view file_bytes);
// Whether `file` and its mark are there and agree, for `request`. A file
// that cannot be read counts as not complete.
bool JournalFileComplete(const std::filesystem::path& file, const TJournalRequest& request);

}  // namespace orvx
