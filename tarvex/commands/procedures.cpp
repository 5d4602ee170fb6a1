/*
 * Carries out the register's multi-step operations: logins with default passwords, clock setting
 * by model, identifying the register, and moving PLU and department tables between a grid and the
 * register in blocks. Each block travels through a zeroed TBlockBuffer: PutText writes the
 * request, a command function replaces it with the answer, and GetText reads that back. PLU writes
 * read the blocks a range covers only in part before writing anything, so records outside the
 * range go back as the register held them. Verification passes each grid row through the binary
 * record form and compares it field by field with what is read.
 */
#include "tarvex/commands/procedures.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "tarvex/commands/block_commands.h"
#include "tarvex/commands/clock_commands.h"
#include "tarvex/commands/command_runner.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/data/department_table.h"
#include "tarvex/data/firmware_builds.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/record_codecs.h"

namespace orvx {
namespace {

// A number field of the answer; 0 when it is not a number or missing.
int NumberAt(std::u16string_view text, size_t pos, size_t count) {
  int32_t v = 0;
  // A `pos` at or past the end, or a field that does not parse, gives 0.
  return pos < text.size() && TryParseInt32(text.substr(pos, count), v) ? v : 0;
}

// A block's text on its way to a command function and the answer replacing
// it; cleared, so the text is NUL-terminated.
using TBlockBuffer = std::array<char, kTransferBufferSize>;

void PutText(TBlockBuffer& buffer, std::u16string_view text) {
  // Cleared first, and the copy stops one byte short of the end, so the text is always
  // NUL-terminated and a longer text is cut.
  buffer.fill('\0');
  const std::string ansi = UnicodeToAnsi(text);
  std::memcpy(buffer.data(), ansi.data(), std::min(ansi.size(), buffer.size() - 1));
}

std::u16string GetText(const TBlockBuffer& buffer, size_t count) {
  // Takes exactly `count` bytes, clamped to the buffer, without stopping at a NUL.
  return AnsiToUnicode(std::string_view(buffer.data(), std::min(count, buffer.size())));
}

int PluNumber(int block, size_t index) {
  // Numbers start at 1: with 8 records per block, block 2 index 3 is PLU 2 * 8 + 3 + 1 = 20.
  return block * static_cast<int>(kRecordsPerBlock) + static_cast<int>(index) + 1;
}

TTableTransfer Refusal(int number) {
  // A `refused` of 0 names no particular row or record.
  TTableTransfer out;
  out.result = kResultBadInput;
  out.refused = number;
  return out;
}

void Report(const TTransferProgress& progress, int done, int total) {
  if (progress) progress(done, total);
}

// The 8 record texts of PLU block `block` as the register holds them.
int32_t ReadPluBlock(int block, std::vector<std::u16string>& records) {
  TBlockBuffer buffer;
  // The read request is "0", the block number, and zeros in place of the block's records.
  PutText(buffer, u"0" + ZeroPadded(block, kPluBlockNumberWidth) +
                      std::u16string(kRecordsPerBlock * kPluTextSize, u'0'));
  const int32_t result = TransferPluBlock(buffer.data());
  if (result != 0) return result;
  const std::u16string answer = GetText(buffer, kPluBlockText);
  records.clear();
  for (size_t i = 0; i < kRecordsPerBlock; ++i) {
    // The answer holds one leading character and the block number before the records, so record i
    // starts at 1 + kPluBlockNumberWidth + i * kPluTextSize.
    records.push_back(answer.substr(1 + kPluBlockNumberWidth + i * kPluTextSize, kPluTextSize));
  }
  return 0;
}

// A record text as the register gives it back once stored: the same fields
// in the form its binary record leaves them. Nothing when it cannot be stored.
std::optional<std::u16string> AsStored(const std::u16string& text,
                                       bool (*encode)(std::u16string_view, uint8_t*),
                                       std::u16string (*decode)(const uint8_t*)) {
  uint8_t wire[kWireRecordSize];
  // A text the encoder rejects gives nothing, so it cannot match anything read.
  if (!encode(text, wire)) return std::nullopt;
  return decode(wire);
}

// Whether a record text read from the register would be stored as the same
// record when written back: not when a field holds what no text shows, nor
// when the text reads differently once encoded (a code that is no BCD).
bool GoesBackUnchanged(const std::u16string& record) {
  // An empty optional never equals a string, so a record that cannot be encoded counts as changed.
  return AsStored(record, EncodePluRecord, DecodePluRecord) == record;
}

// The blocks of first..last that the range covers only in part.
std::vector<int> PartialBlocks(int first, int last) {
  const int per_block = static_cast<int>(kRecordsPerBlock);
  std::vector<int> blocks;
  // With 8 per block, first 3 gives (3 - 1) % 8 = 2, so its block is partial; first 1 or 9 starts
  // a block.
  if ((first - 1) % per_block != 0) blocks.push_back(PluBlockOf(first));
  // last 20 gives 20 % 8 = 4, so its block is partial too; when it is the same block as first's,
  // it is listed once.
  if (last % per_block != 0 && (blocks.empty() || blocks.back() != PluBlockOf(last))) {
    blocks.push_back(PluBlockOf(last));
  }
  return blocks;
}

bool PluRangeFits(const TGridTable& table, int first, int last) {
  // Rows are numbered from 1 and the range must lie within the table; the column count must be
  // exactly the PLU layout's.
  return first >= 1 && last >= first && last <= table.RowCount() && table.ColumnCount() == kPluColumns;
}

bool DepartmentTableFits(const TGridTable& table) {
  return table.RowCount() >= kDepartmentRows && table.ColumnCount() == kDepartmentColumns;
}

// The 8 department record texts as the register holds them.
int32_t ReadDepartmentRecords(std::vector<std::u16string>& records) {
  TBlockBuffer buffer;
  // The read request is all zeros, kDepartmentBlockText characters long.
  PutText(buffer, std::u16string(kDepartmentBlockText, u'0'));
  const int32_t result = TransferDepartments(buffer.data());
  if (result != 0) return result;
  const std::u16string answer = GetText(buffer, kDepartmentBlockText - 1);
  records.clear();
  for (size_t row = 0; row < static_cast<size_t>(kDepartmentRows); ++row) {
    // Records start at offset 0 of the answer, each kDepartmentTextSize characters.
    records.push_back(answer.substr(row * kDepartmentTextSize, kDepartmentTextSize));
  }
  return 0;
}

void AddDifference(TVerification& out, int number, std::vector<int> columns) {
  // Only rows with at least one differing column are listed.
  if (!columns.empty()) out.differences.push_back({number, std::move(columns)});
}

}  // namespace

int32_t LoginAsOwner() {
  return OwnerLogin(UnicodeToAnsi(DefaultPModePassword).c_str());
}
int32_t LoginAsService() {
  return ServiceLogin(DefaultServicePassword.c_str());
}

TClockOutcome SetRegisterClock(TClockField field, uint8_t model, const char* text) {
  const bool date = field == TClockField::kDate;
  // The ORV model sets the clock with no login; any other model needs the service login first.
  if (model == kModelOrv) return {date ? SetDateOrToday(text) : SetTimeOrNow(text)};
  const int32_t login = LoginAsService();
  // A refused service password clears the device error and ends with result 0 and the second field
  // set, so nothing is written.
  if (login == kErrServicePassword) {
    ClearDeviceError();
    return {0, true};
  }
  if (login != 0) return {login};
  return {date ? SetDate(text) : SetTime(text)};
}

uint8_t ModelOf(const THWStatus& hw) {
  // Only a device text exactly equal to "ORV" selects kModelOrv.
  return hw.Device == u"ORV" ? kModelOrv : kModelDefault;
}

std::optional<TCivilTime> LastUpdateDate(std::string_view answer) {
  // Day in characters 0-1, month in 2-3, year in 4-7 of the text before the first NUL; a missing
  // or non-numeric field reads as 0 before IsValidDate judges the date.
  const std::u16string text = AnsiToUnicode(answer.substr(0, answer.find('\0')));
  const int day = NumberAt(text, 0, 2), month = NumberAt(text, 2, 2), year = NumberAt(text, 4, 4);
  if (!IsValidDate(year, month, day)) return std::nullopt;
  return TCivilTime{year, month, day};
}

bool TRegisterIdentity::ExtendedFirmware() const {
  // Without a readable last update date this is false.
  return last_update && IsExtendedFirmwareDate(last_update->day, last_update->month, last_update->year);
}

int32_t TRegisterIdentity::FirstFailure() const {
  // The software, hardware and last update results are checked in that order, so the earliest
  // failure is the one returned.
  for (const int32_t r : {sw_result, hw_result, last_update_result}) {
    if (r != 0) return r;
  }
  return 0;
}

TRegisterIdentity IdentifyRegister(const std::function<void(int32_t code)>& on_failure) {
  TRegisterIdentity id;
  id.sw_result = ReadSWStatus(id.sw);
  if (id.sw_result != 0) on_failure(id.sw_result);
  // The hardware status is read only when the software read answered; `on_failure` runs once for
  // each failed read.
  if (id.Answered()) {
    id.hw_result = ReadHWStatus(id.hw);
    if (id.hw_result != 0) on_failure(id.hw_result);
  }
  uint8_t answer[kTransferBufferSize] = {};
  // The last update date is read even when the status reads failed, so FirstFailure may report an
  // earlier code.
  id.last_update_result = ReadLastUpdate(answer);
  if (id.last_update_result == 0) {
    id.last_update = LastUpdateDate(std::string_view(reinterpret_cast<const char*>(answer), sizeof answer));
  }
  return id;
}

int PluBlockCount(uint8_t model) {
  // Integer division, so a partial last block is not counted.
  return MaxPluCount(model) / static_cast<int>(kRecordsPerBlock);
}

TTableTransfer SendPluRange(const TGridTable& table, int first, int last, char16_t separator,
                            const TTransferProgress& progress, const TPluSendOptions& options) {
  if (!PluRangeFits(table, first, last)) return Refusal(0);
  // A negative resume_block starts at the range's first block; any other value must lie between
  // that block and the last one.
  const int first_block = options.resume_block < 0 ? PluBlockOf(first) : options.resume_block;
  const int last_block = PluBlockOf(last);
  if (first_block < PluBlockOf(first) || first_block > last_block) return Refusal(0);
  std::vector<std::u16string> records;
  // Every row in the range is converted before any exchange, so a bad row is refused by its number
  // and nothing is sent.
  for (int n = first; n <= last; ++n) {
    const std::optional<TPlu> plu = RowToPlu(table, n, separator);
    if (!plu) return Refusal(n);
    records.push_back(PluToRecordText(*plu));
  }
  std::vector<int> partial = PartialBlocks(first, last);
  // Partial blocks before the resume block are not read again.
  std::erase_if(partial, [first_block](int block) { return block < first_block; });
  // Progress counts partial reads plus blocks written: 2 partial blocks and 3 blocks to write give
  // a total of 5.
  const int total = static_cast<int>(partial.size()) + last_block - first_block + 1;
  int done = 0;
  TTableTransfer out;
  // What the register holds around the range, read before anything is written.
  std::map<int, std::vector<std::u16string>> kept;
  // All partial blocks are read and checked before the first write, so a record outside the range
  // that would not go back unchanged refuses the whole range with its number.
  for (const int block : partial) {
    out.result = ReadPluBlock(block, kept[block]);
    if (out.result != 0) return out;
    for (size_t i = 0; i < kRecordsPerBlock; ++i) {
      const int n = PluNumber(block, i);
      if ((n < first || n > last) && !GoesBackUnchanged(kept[block][i])) return Refusal(n);
    }
    Report(progress, ++done, total);
  }
  for (int block = first_block; block <= last_block; ++block) {
    std::u16string text = u"1" + ZeroPadded(block, kPluBlockNumberWidth);
    for (size_t i = 0; i < kRecordsPerBlock; ++i) {
      const int n = PluNumber(block, i);
      // Records inside the range come from the grid; the others are the ones read from the
      // register.
      text += n >= first && n <= last ? records[static_cast<size_t>(n - first)] : kept[block][i];
    }
    TBlockBuffer buffer;
    PutText(buffer, text);
    int32_t refused = -1;
    out.result = TransferPluBlock(buffer.data(), &refused);
    if (out.result != 0) {
      // The register's index within the block is turned into a PLU number; without one, `refused`
      // stays as it was.
      if (refused >= 0) out.refused = PluNumber(block, static_cast<size_t>(refused));
      return out;
    }
    ++out.blocks_written;
    // Each written block is reported to the caller before the next one is sent.
    if (options.acknowledged) options.acknowledged(block);
    Report(progress, ++done, total);
  }
  return out;
}

TTableTransfer ReadPluTable(uint8_t model, std::vector<TPlu>& plus, const TTransferProgress& progress) {
  return ReadPluBlocks(0, PluBlockCount(model), plus, progress);
}

TTableTransfer ReadPluBlocks(int first, int count, std::vector<TPlu>& plus,
                             const TTransferProgress& progress) {
  TTableTransfer out;
  std::vector<TPlu> read;
  // A negative count reserves nothing and reads no block.
  read.reserve(static_cast<size_t>(std::max(count, 0)) * kRecordsPerBlock);
  std::vector<std::u16string> records;
  for (int i = 0; i < count; ++i) {
    const int block = first + i;
    out.result = ReadPluBlock(block, records);
    if (out.result != 0) return out;
    for (size_t k = 0; k < kRecordsPerBlock; ++k) {
      read.push_back(RecordTextToPlu(records[k]));
      // Numbers of records whose decoded PLU has a nonzero `unshown` are listed, and the records
      // are still kept.
      if (read.back().unshown != 0) out.unshown.push_back(PluNumber(block, k));
    }
    Report(progress, i + 1, count);
  }
  // `plus` is replaced only after every block is read; a failure leaves the caller's vector as it
  // was.
  plus = std::move(read);
  return out;
}

TTableTransfer SendDepartments(const TGridTable& table, char16_t separator) {
  if (!DepartmentTableFits(table)) return Refusal(0);
  std::u16string text = u"1";
  for (int row = 1; row <= kDepartmentRows; ++row) {
    const std::optional<std::u16string> record = DepartmentRecordText(table, row, separator);
    // All rows are converted before the exchange, so a bad row is refused by its number and
    // nothing is sent.
    if (!record) return Refusal(row);
    text += *record;
  }
  TBlockBuffer buffer;
  PutText(buffer, text);
  int32_t refused = -1;
  TTableTransfer out;
  out.result = TransferDepartments(buffer.data(), &refused);
  // The register's zero-based index becomes a row number from 1.
  if (out.result != 0 && refused >= 0) out.refused = refused + 1;
  if (out.result == 0) out.blocks_written = 1;
  return out;
}

TTableTransfer ReadDepartments(TGridTable& table, char16_t separator) {
  if (!DepartmentTableFits(table)) return Refusal(0);
  std::vector<std::u16string> records;
  TTableTransfer out;
  out.result = ReadDepartmentRecords(records);
  if (out.result != 0) return out;
  // Rows are filled into a copy, which replaces `table` only after the read succeeds; rows for
  // which FillDepartmentRow returns false are listed in `unshown`.
  TGridTable filled = table;
  for (int row = 1; row <= kDepartmentRows; ++row) {
    if (!FillDepartmentRow(filled, row, records[static_cast<size_t>(row - 1)], separator)) {
      out.unshown.push_back(row);
    }
  }
  table = std::move(filled);
  return out;
}

TVerification VerifyPluRange(const TGridTable& table, int first, int last, char16_t separator,
                             const TTransferProgress& progress) {
  TVerification out;
  if (!PluRangeFits(table, first, last)) {
    out.result = kResultBadInput;
    return out;
  }
  // Every block of the range is read in full, and only the records inside the range are compared.
  const int first_block = PluBlockOf(first), last_block = PluBlockOf(last);
  std::vector<std::u16string> records;
  for (int block = first_block; block <= last_block; ++block) {
    out.result = ReadPluBlock(block, records);
    if (out.result != 0) return out;
    for (size_t i = 0; i < kRecordsPerBlock; ++i) {
      const int n = PluNumber(block, i);
      if (n < first || n > last) continue;
      const std::optional<TPlu> plu = RowToPlu(table, n, separator);
      const std::optional<std::u16string> sent =
          plu ? AsStored(PluToRecordText(*plu), EncodePluRecord, DecodePluRecord) : std::nullopt;
      // A row that cannot be converted or stored ends the check with kResultBadInput and the
      // differences found so far.
      if (!sent) {
        out.result = kResultBadInput;
        return out;
      }
      AddDifference(out, n, DifferingFields(*sent, records[i], kPluFieldWidths));
    }
    Report(progress, block - first_block + 1, last_block - first_block + 1);
  }
  return out;
}

TVerification VerifyDepartments(const TGridTable& table, char16_t separator) {
  TVerification out;
  if (!DepartmentTableFits(table)) {
    out.result = kResultBadInput;
    return out;
  }
  std::vector<std::u16string> records;
  out.result = ReadDepartmentRecords(records);
  if (out.result != 0) return out;
  for (int row = 1; row <= kDepartmentRows; ++row) {
    const std::optional<std::u16string> text = DepartmentRecordText(table, row, separator);
    // Each row is put through the department record's binary form before the comparison, as the
    // PLU rows are.
    const std::optional<std::u16string> sent =
        text ? AsStored(*text, EncodeDepartmentRecord, DecodeDepartmentRecord) : std::nullopt;
    if (!sent) {
      out.result = kResultBadInput;
      return out;
    }
    AddDifference(out, row,
                  DifferingFields(*sent, records[static_cast<size_t>(row - 1)], kDepartmentFieldWidths));
  }
  return out;
}

}  // namespace orvx
