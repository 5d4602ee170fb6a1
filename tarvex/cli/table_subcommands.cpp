// plu and dept: the PLU table and the departments sent from and read into
// the tab-separated files the desktop program saves. Every cell that would
// go is checked by the editors' own rules before the line is touched, and a
// read writes its file only when every block arrived.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/codepage.h"
#include "platform/console.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/procedures.h"
#include "tarvex/commands/resumable_send.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/data/decimal_text.h"
#include "tarvex/data/department_table.h"
#include "tarvex/data/grid_file.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/text_file.h"

namespace orvx::cli {
namespace {

using TCellRule = TCellCheck (*)(int column, std::u16string_view text, char16_t separator);
using TColumnOf = const TGridColumn& (*)(int column);

// A file or a cell that stops the command before the line is touched;
// RunTable prints it as the one line "error: ...", exit 1.
struct TStop {
  std::string line;  // "error: ..."
};

// Fills `table` from FILE.
void LoadTable(TGridTable& table, const std::string& file) {
  try {
    if (!LoadGridFromFile(table, file)) throw TStop{"error: " + file + ": no such file"};
  } catch (const std::runtime_error& e) {
    throw TStop{std::string("error: ") + e.what()};
  }
}

// Rows first..last by the cell rules, as the editors check a cell the user
// leaves: the first refused cell stops everything. An amount that is no
// number stops it too: the editor would show it as 0 for the user to see,
// a file sent from here would send 0 unseen (a comma under a locale whose
// separator is a point, say).
void CheckCells(const TGridTable& table, int first, int last, TCellRule rule, TColumnOf column_of,
                char16_t separator) {
  for (int r = first; r <= last; ++r) {
    for (int c = 1; c <= table.ColumnCount(); ++c) {
      const std::u16string& cell = table.Cell(r, c);
      const TCellCheck check = rule(c, cell, separator);
      std::string reason = CellFaultReason(check.fault, column_of(c));
      double amount = 0;
      if (check.accepted && column_of(c).keys == TCellKeys::kNumber && !cell.empty() &&
          !TryParseDecimal(cell, separator, amount)) {
        reason = Utf16ToUtf8(column_of(c).header) + " is not a number with the decimal separator '" +
                 Utf16ToUtf8(std::u16string(1, separator)) + "'";
      }
      if (!reason.empty()) {
        throw TStop{"error: line " + std::to_string(r) + " column " + std::to_string(c) + ": " + reason};
      }
    }
  }
}

// "block 12/625" on `line` (a terminal's only).
TTransferProgress BlockProgress(TProgressLine& line) {
  return [&line](int done, int total) {
    line.Show("block " + std::to_string(done) + "/" + std::to_string(total));
  };
}

// The register's identity from its hardware status; nothing, with the
// failure reported as the contract says, when it cannot be read.
std::optional<TRegisterKey> RegisterKey(const std::string& port, int& exit_status) {
  TOutcome out;
  TRegisterKey key;
  {
    const TLinkSession link(port);
    out.result = link.Result();
    if (out.result == 0) out.result = ReadRegisterKey(key);
  }
  if (out.result == 0) return key;
  exit_status = Report(out);
  return std::nullopt;
}

// A refusal that sends nothing: result -2 with its own message.
TOutcome Refused(const std::string& why) {
  TOutcome out;
  out.result = kResultBadInput;
  out.message = why + "; nothing was sent";
  return out;
}

// Why a resume cannot go on; empty when it can.
std::string ResumeRefusal(const TResumePoint& point, const TRegisterKey& key, const std::string& file) {
  const TPluSendState& s = point.state;
  switch (point.verdict) {
    case TResumeVerdict::kReady:
      return {};
    case TResumeVerdict::kNoState:
      return "no interrupted send of " + file + " to resume";
    case TResumeVerdict::kUnreadable:
      return "cannot resume: " + point.error;
    case TResumeVerdict::kOtherRegister:
      return "cannot resume: the interrupted send went to the register with DKP '" + Utf16ToUtf8(s.dkp) +
             "' (model " + std::to_string(s.model) + "), this one has DKP '" + Utf16ToUtf8(key.dkp) +
             "' (model " + std::to_string(key.model) + ")";
    case TResumeVerdict::kTableChanged:
      return "cannot resume: " + file + " changed since the interrupted send of PLUs " +
             std::to_string(s.first) + ".." + std::to_string(s.last);
  }
  return {};
}

// After a failed send: where a resume would go on, when the state says.
void ExplainResume(const std::filesystem::path& state_file, const std::string& file) {
  const TPluSendStateFile found = LoadPluSendState(state_file);
  if (found.kind != TPluSendStateFile::TKind::kRead) return;
  TResumePoint point;
  point.state = found.state;
  std::fprintf(stderr, "tarvex-cli: 'plu send %s --resume' goes on from block %d of %d\n", file.c_str(),
               point.BlockNumber(), point.BlockCount());
}

// The differences a verification found, before the result; the outcome.
TOutcome VerificationOutcome(const TVerification& check, const char* what,
                             std::span<const char* const> fields, int compared) {
  TOutcome out;
  out.result = check.result;
  for (const TRecordDifference& d : check.differences) {
    std::string names;
    for (const int column : d.columns) {
      names += (names.empty() ? "" : ", ") + std::string(fields[static_cast<size_t>(column - 1)]);
    }
    std::printf("differs: %s %d: %s\n", what, d.number, names.c_str());
  }
  if (out.result != 0) return out;
  if (!check.differences.empty()) {
    out.result = kResultBadInput;
    out.message = std::to_string(check.differences.size()) + " of " + std::to_string(compared) + " " + what +
                  " records in the register differ from what was sent";
    return out;
  }
  out.extra.push_back("verified: " + std::to_string(compared));
  return out;
}

constexpr std::array<const char*, kPluColumns> kPluFieldNames = {"code", "name", "price", "department",
                                                                 "stock"};
constexpr std::array<const char*, kDepartmentColumns> kDepartmentFieldNames = {
    "name", "VAT index", "single item", "unit price", "limit price"};

// Names a record the transfer refused (result -2): a row of the file, or a
// record the register holds that could not be written back unchanged.
void ExplainRefusal(const TTableTransfer& out, const char* what, int first, int last) {
  if (out.refused == 0) return;
  if (out.refused >= first && out.refused <= last) {
    std::fprintf(stderr, "tarvex-cli: %s %d holds a value its record cannot carry\n", what, out.refused);
  } else {
    std::fprintf(stderr,
                 "tarvex-cli: %s %d in the register holds a value that could not be written back unchanged; "
                 "nothing was sent\n",
                 what, out.refused);
  }
}

void AddUnshown(TOutcome& out, const std::vector<int>& numbers) {
  for (const int n : numbers) out.extra.push_back("unshown: " + std::to_string(n));
}

int RunPluSend(TArgs& args, const std::string& port) {
  const auto from = args.TakeOption("--from"), to = args.TakeOption("--to");
  std::optional<uint8_t> model = TakeModelOption(args);
  const bool resume = args.TakeFlag("--resume"), verify = args.TakeFlag("--verify");
  const std::string file = args.Take("FILE");
  args.ExpectEnd();
  if (resume && (from || to))
    throw EUsage("--resume goes on with the range of the interrupted send: no --from or --to");
  const int largest = MaxPluCount(kModelOrv);
  int first = from ? ParseInt(*from, 1, largest, "--from") : 1;
  // 0: up to the end of the register's table.
  int to_given = to ? ParseInt(*to, 1, largest, "--to") : 0;
  if (to_given != 0 && to_given < first) {
    throw EUsage("invalid PLU range " + std::to_string(first) + ".." + std::to_string(to_given));
  }

  const char16_t separator = HostDecimalSeparator();
  TGridTable table(model ? MaxPluCount(*model) : largest, kPluColumns);
  LoadTable(table, file);
  const std::filesystem::path state_file = PluSendStatePath(file);
  const TPluSendStateFile state = LoadPluSendState(state_file);
  if (resume) {
    if (state.kind != TPluSendStateFile::TKind::kRead) {
      return Report(Refused(ResumeRefusal(JudgeResumePoint(state, table, {}), {}, file)));
    }
    first = state.state.first;
    to_given = std::min(state.state.last, table.RowCount());
  }
  CheckCells(table, first, to_given != 0 ? std::min(to_given, table.RowCount()) : table.RowCount(),
             ValidatePluCell, PluColumn, separator);

  int status = 0;
  const std::optional<TRegisterKey> key = RegisterKey(port, status);
  if (!key) return status;
  const int size = MaxPluCount(model ? *model : key->model);
  const int last = to_given != 0 ? to_given : size;
  if (first > size || last > size) {
    throw EUsage("invalid PLU range: the register holds " + std::to_string(size) + " PLUs");
  }
  TResumePoint point;
  if (resume) {
    point = JudgeResumePoint(state, table, *key);
    if (point.verdict != TResumeVerdict::kReady) return Report(Refused(ResumeRefusal(point, *key, file)));
  }
  return RunOnLink(port, [&] {
    TProgressLine progress;
    const TKeptSend sent = SendPluRangeKeepingState(table, first, last, separator, *key, state_file,
                                                    resume ? &point : nullptr, BlockProgress(progress));
    progress.End();
    ExplainRefusal(sent.transfer, "PLU", first, last);
    if (!sent.state_error.empty()) {
      std::fprintf(stderr, "tarvex-cli: this send cannot be resumed: %s\n", sent.state_error.c_str());
    }
    std::printf("blocks: %d\n", sent.transfer.blocks_written);
    TOutcome out;
    out.result = sent.transfer.result;
    if (out.result != 0) {
      ExplainResume(state_file, file);
    } else if (verify) {
      out = VerificationOutcome(VerifyPluRange(table, first, last, separator, BlockProgress(progress)), "PLU",
                                kPluFieldNames, last - first + 1);
      progress.End();
    }
    return out;
  });
}

int RunPluRead(TArgs& args, const std::string& port) {
  const std::optional<uint8_t> given = TakeModelOption(args);
  const std::string file = args.Take("FILE");
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    TOutcome out;
    uint8_t model = kModelDefault;
    out.result = ResolveModel(given, model);
    if (out.result != 0) return out;
    std::vector<TPlu> plus;
    TProgressLine progress;
    const TTableTransfer read = ReadPluTable(model, plus, BlockProgress(progress));
    progress.End();
    out.result = read.result;
    if (out.result != 0) return out;
    SaveAnsiTextFile(file, ReadBackLines(plus, HostDecimalSeparator()));
    out.extra.push_back("plus: " + std::to_string(plus.size()));
    AddUnshown(out, read.unshown);
    return out;
  });
}

int RunDeptSend(TArgs& args, const std::string& port) {
  const bool verify = args.TakeFlag("--verify");
  const std::string file = args.Take("FILE");
  args.ExpectEnd();
  const char16_t separator = HostDecimalSeparator();
  TGridTable table(kDepartmentRows, kDepartmentColumns);
  LoadTable(table, file);
  CheckCells(table, 1, kDepartmentRows, ValidateDepartmentCell, DepartmentColumn, separator);
  return RunOnLink(port, [&] {
    const TTableTransfer sent = SendDepartments(table, separator);
    ExplainRefusal(sent, "department", 1, kDepartmentRows);
    std::printf("blocks: %d\n", sent.blocks_written);
    if (sent.result == 0 && verify) {
      return VerificationOutcome(VerifyDepartments(table, separator), "department", kDepartmentFieldNames,
                                 kDepartmentRows);
    }
    TOutcome out;
    out.result = sent.result;
    return out;
  });
}

int RunDeptRead(TArgs& args, const std::string& port) {
  const std::string file = args.Take("FILE");
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    TGridTable table(kDepartmentRows, kDepartmentColumns);
    const TTableTransfer read = ReadDepartments(table, HostDecimalSeparator());
    TOutcome out;
    out.result = read.result;
    if (out.result != 0) return out;
    SaveGridToFile(table, kDeptNameCol, file);
    out.extra.push_back("departments: " + std::to_string(kDepartmentRows));
    AddUnshown(out, read.unshown);
    return out;
  });
}

// "send" or "read", then the family's own arguments. A file or cell that
// stops the command is printed as the one line "error: ...", exit 1.
int RunTable(TArgs& args, const std::string& port, const char* name, int (*send)(TArgs&, const std::string&),
             int (*read)(TArgs&, const std::string&)) {
  const std::string action = args.Take("send or read");
  if (action != "send" && action != "read") throw EUsage(std::string(name) + " takes send or read");
  try {
    return (action == "send" ? send : read)(args, port);
  } catch (const TStop& stop) {
    std::printf("%s\n", stop.line.c_str());
    return kExitFailed;
  }
}

int RunPlu(TArgs& args, const std::string& port) {
  return RunTable(args, port, "plu", RunPluSend, RunPluRead);
}
int RunDept(TArgs& args, const std::string& port) {
  return RunTable(args, port, "dept", RunDeptSend, RunDeptRead);
}

}  // namespace

void AppendTableSubcommands(std::vector<TSubcommand>& table) {
  table.push_back(
      {"plu", "send FILE [--from A] [--to B] [--model 0|1] [--resume] [--verify] | read FILE [--model 0|1]",
       "send: PLUs A..B (default: the model's whole table) of a saved PLU table (TAB-separated:\n"
       "EAN, name, price, department, stock; line N is PLU N). Every cell of the range is checked\n"
       "first: 'error: line L column C: REASON', exit 1, nothing sent. Blocks the range covers in\n"
       "part are read and written back with only the range replaced. Prints 'blocks: K' (written)\n"
       "before the result. Until the send completes, FILE.resume records the register (DKP, model),\n"
       "the range, a digest of its rows and the last block acknowledged; --resume goes on after that\n"
       "block, or refuses with result -2 and sends nothing when the register or the rows differ.\n"
       "--verify reads the blocks back and prints 'differs: PLU N: FIELDS' for each PLU the register\n"
       "holds otherwise (result -2), or 'verified: K'.\n"
       "read: every block into FILE in the read-back format, written only when\n"
       "all arrived; prints 'plus: K', and 'unshown: N' for a PLU holding a value no text can show\n"
       "(left empty). The model (0 default, 1 ORV) is read from the hardware status unless given.\n"
       "Progress 'block K/N' goes to stderr when it is a terminal.",
       RunPlu});
  table.push_back({"dept", "send FILE [--verify] | read FILE",
                   "The 8 departments (TAB-separated: name, VAT index, single item, unit price, limit\n"
                   "price), checked and sent in one block (49), or read into FILE; prints 'blocks: 1' or\n"
                   "'departments: 8' as for plu. --verify reads them back as for plu.",
                   RunDept});
}

}  // namespace orvx::cli
