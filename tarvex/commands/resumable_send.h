// A PLU send that survives a pulled cable. After every block the register
// acknowledges, a state file says how far the send got; a later send of the
// same table to the same register goes on from the next block instead of
// starting over, and a state that no longer fits is refused, never guessed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tarvex/commands/procedures.h"
#include "tarvex/data/transfer_state.h"

namespace orvx {

// The register a state belongs to, as its hardware status names it.
struct TRegisterKey {
  std::u16string dkp;
  uint8_t model = 0;
};

// Reads the hardware status. 0, or the status read's code.
int32_t ReadRegisterKey(TRegisterKey& key);

enum class TResumeVerdict {
  kNoState,        // no state file: nothing was interrupted
  kUnreadable,     // a file that is no state of ours, or cannot be read
  kOtherRegister,  // the state names another DKP or model
  kTableChanged,   // the rows of its range are not the ones sent
  kReady,
};

struct TResumePoint {
  TResumeVerdict verdict = TResumeVerdict::kNoState;
  TPluSendState state;  // as found, unless kNoState or kUnreadable
  std::string error;    // kUnreadable: why, naming the file

  // The next block to go, and the send's blocks, both counted from 1 within
  // the send ("block 401 of 625").
  int BlockNumber() const { return state.block - PluBlockOf(state.first) + 2; }
  int BlockCount() const { return PluBlockOf(state.last) - PluBlockOf(state.first) + 1; }
};

// What a state file (LoadPluSendState) says about going on with `table` on
// the register `key`.
TResumePoint JudgeResumePoint(const TPluSendStateFile& found, const TGridTable& table,
                              const TRegisterKey& key);

struct TKeptSend {
  TTableTransfer transfer;
  // Set when the state could not be written: the send went on, but a later
  // one cannot resume it.
  std::string state_error;
};

// SendPluRange of `first`..`last`, writing `state_file` after every block
// the register acknowledged and removing it once the whole range went.
// `from` is a point JudgeResumePoint found ready, to go on after its last
// block (its range is then the send's); nothing starts a whole send. An
// empty `state_file` keeps no state.
TKeptSend SendPluRangeKeepingState(const TGridTable& table, int first, int last, char16_t separator,
                                   const TRegisterKey& key, const std::filesystem::path& state_file,
                                   const TResumePoint* from, const TTransferProgress& progress);

}  // namespace orvx
