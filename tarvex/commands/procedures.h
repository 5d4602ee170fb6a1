// Register procedures that the windows and the command-line tool share: a
// few commands in a fixed order with the rules between them - which login
// comes first, what a refusal means, what the answers say about the
// register. Each returns result codes and leaves every message to its
// caller; the link is open around it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/civil_date.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/data/grid_table.h"
#include "tarvex/data/plu_table.h"

namespace orvx {

// The register's answer to a refused service password.
inline constexpr int32_t kErrServicePassword = 29;

// Owner login with the session's P-mode password (DefaultPModePassword),
// service login with the service password (DefaultServicePassword).
int32_t LoginAsOwner();
int32_t LoginAsService();

// Logs in, then runs `body` (returning a result code) when the register
// accepted the login; the login's code otherwise.
template <typename Body>
int32_t RunAsOwner(Body&& body) {
  const int32_t result = LoginAsOwner();
  return result != 0 ? result : body();
}
template <typename Body>
int32_t RunAsService(Body&& body) {
  const int32_t result = LoginAsService();
  return result != 0 ? result : body();
}

// ---- setting the clock ----------------------------------------------------

enum class TClockField { kDate, kTime };

struct TClockOutcome {
  int32_t result = 0;  // 0, or the code of the command that failed
  // The register refused the service password: only a service centre may
  // change its clock. The error was cleared, nothing set, and result is 0;
  // the caller tells the user kServiceCentreOnlyText.
  bool service_centre_only = false;
};

inline constexpr std::string_view kServiceCentreOnlyText =
    "!!!  Pre zmenu dátumu a času kontaktujte svoje Servisné stredisko !!!";

// Sets the register's date ("ddmmyyyy") or time ("hhmmss"); the text goes as
// it is and the register judges it. The ORV model (kModelOrv) takes it
// without a login and an empty text as the computer's date or time; the
// default model needs the service login first.
TClockOutcome SetRegisterClock(TClockField field, uint8_t model, const char* text);

// ---- identifying the register ----------------------------------------------

// The model a hardware status reports: kModelOrv for "ORV", else kModelDefault.
uint8_t ModelOf(const THWStatus& hw);

// The date at the start of a last-update answer (command 96): day, month
// and year in "ddmmyyyy", each read as a number (0 when it is not one);
// empty when they form no valid date.
std::optional<TCivilTime> LastUpdateDate(std::string_view answer);

struct TRegisterIdentity {
  int32_t sw_result = 0;
  TSWStatus sw;  // an empty FM_SW_ver: no register answered
  int32_t hw_result = 0;
  THWStatus hw;  // read only when the software status named a firmware
  int32_t last_update_result = 0;
  std::optional<TCivilTime> last_update;

  bool Answered() const { return !sw.FM_SW_ver.empty(); }
  bool Fiscalised() const { return hw.Mode == 0; }
  bool BeforeFiscalization() const { return hw.Mode == 1; }
  uint8_t Model() const { return ModelOf(hw); }
  // Builds from 20 on have the extended functions; judged by the release
  // date the register reports as its last update.
  bool ExtendedFirmware() const;
  // The first code that was not 0, for callers that stop at a failure.
  int32_t FirstFailure() const;
};

// What the connection procedure asks, in its order: the software status;
// when it names a firmware, the hardware status; then the last-update date,
// whatever came before. `on_failure` runs right after a failed status read,
// before the next command is sent. A software status whose date or time is
// not a number throws std::invalid_argument and ends the procedure there.
TRegisterIdentity IdentifyRegister(const std::function<void(int32_t code)>& on_failure);

// ---- PLU and department tables ---------------------------------------------

// Called after every exchange of a transfer: `done` of `total`.
using TTransferProgress = std::function<void(int done, int total)>;

struct TTableTransfer {
  int32_t result = 0;  // 0, or the code that stopped the transfer
  // With -2: the PLU or department whose record cannot go to the register
  // as it stands - a row with a value its record cannot carry, or a record
  // read back that could not be written back unchanged. 0 when none.
  int refused = 0;
  int blocks_written = 0;
  // After a read: the PLUs or departments holding a value no text can show;
  // those fields were left empty, and sending them back would change them.
  std::vector<int> unshown;
};

// Number of 8-PLU blocks of the model's table (375 or 625).
int PluBlockCount(uint8_t model);

struct TPluSendOptions {
  // A send that goes on where an earlier one stopped: the blocks before this
  // one count as written and are neither read nor sent. -1: none.
  int resume_block = -1;
  // Called with a block's number as soon as the register acknowledged it.
  std::function<void(int block)> acknowledged;
};

// Sends PLUs `first`..`last` (rows of `table`). A block the range covers
// only in part is read first and written back with only the PLUs of the
// range replaced, so no PLU outside the range changes. Every row and every
// such read is checked before the first write: nothing is sent when one
// cannot go. A failure after that stops at its block; blocks written stay
// written. -2 also for a range outside the table or a resume block outside
// the range.
TTableTransfer SendPluRange(const TGridTable& table, int first, int last, char16_t separator,
                            const TTransferProgress& progress, const TPluSendOptions& options = {});

// Reads every block of the model's table. On 0 `plus` holds the PLUs in
// order; otherwise it is untouched.
TTableTransfer ReadPluTable(uint8_t model, std::vector<TPlu>& plus, const TTransferProgress& progress);
// The same for `count` blocks from block `first` (PLUs 8 * first + 1 on).
TTableTransfer ReadPluBlocks(int first, int count, std::vector<TPlu>& plus,
                             const TTransferProgress& progress);

// Sends departments 1..8 (rows of `table`) in one exchange.
TTableTransfer SendDepartments(const TGridTable& table, char16_t separator);
// Reads the 8 departments into rows 1..8 of `table`; untouched unless 0.
TTableTransfer ReadDepartments(TGridTable& table, char16_t separator);

// ---- checking what a send left in the register -----------------------------

// A PLU or department whose record the register holds otherwise than sent:
// the data columns (1..5, the editors' order) that differ.
struct TRecordDifference {
  int number = 0;
  std::vector<int> columns;

  bool operator==(const TRecordDifference&) const = default;
};

struct TVerification {
  int32_t result = 0;  // 0, or the code that stopped the reading
  std::vector<TRecordDifference> differences;
};

// Reads back the blocks of PLUs `first`..`last` and compares each PLU of the
// range - code, name, price, department, stock - with its row as it would
// have gone. -2 for a range or row that SendPluRange would have refused.
TVerification VerifyPluRange(const TGridTable& table, int first, int last, char16_t separator,
                             const TTransferProgress& progress);
// The same for departments 1..8: name, VAT index, single item, unit price,
// limit price.
TVerification VerifyDepartments(const TGridTable& table, char16_t separator);

}  // namespace orvx
