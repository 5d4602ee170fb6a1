/*
 * Keeps a PLU send resumable. ReadRegisterKey names the register from its hardware status, and
 * JudgeResumePoint weighs a loaded state file against that key and the table.
 * SendPluRangeKeepingState runs SendPluRange, rewriting the state file from the acknowledged
 * callback after each block the register took. A caller reads the key first, judges any state it
 * found, and passes a ready point back to continue; the file is removed once the whole range went.
 */
#include "tarvex/commands/resumable_send.h"

#include <exception>

#include "tarvex/commands/status_commands.h"
#include "tarvex/data/text_helpers.h"

namespace orvx {

int32_t ReadRegisterKey(TRegisterKey& key) {
  THWStatus hw;
  const int32_t result = ReadHWStatus(hw);
  if (result != 0) return result;
  // Trimmed, so padding in the status field does not stop it from matching the DKP a saved state
  // holds.
  key.dkp = TrimText(hw.DKP);
  key.model = ModelOf(hw);
  return 0;
}

TResumePoint JudgeResumePoint(const TPluSendStateFile& found, const TGridTable& table,
                              const TRegisterKey& key) {
  TResumePoint point;
  if (found.kind == TPluSendStateFile::TKind::kNone) return point;
  if (found.kind == TPluSendStateFile::TKind::kUnreadable) {
    point.verdict = TResumeVerdict::kUnreadable;
    point.error = found.error;
    return point;
  }
  point.state = found.state;
  // The register is judged before the table, so a state from another register is kOtherRegister
  // even if its rows changed too. The row count is checked before the digest, so the digest never
  // reads rows past the table's end.
  if (found.state.dkp != key.dkp || found.state.model != key.model) {
    point.verdict = TResumeVerdict::kOtherRegister;
  } else if (found.state.last > table.RowCount() ||
             TableRangeDigest(table, found.state.first, found.state.last) != found.state.digest) {
    point.verdict = TResumeVerdict::kTableChanged;
  } else {
    point.verdict = TResumeVerdict::kReady;
  }
  return point;
}

TKeptSend SendPluRangeKeepingState(const TGridTable& table, int first, int last, char16_t separator,
                                   const TRegisterKey& key, const std::filesystem::path& state_file,
                                   const TResumePoint* from, const TTransferProgress& progress) {
  TKeptSend out;
  TPluSendOptions options;
  if (from != nullptr) {
    first = from->state.first;
    last = from->state.last;
    // The send goes on one past the last acknowledged block; a state whose block is 400 sends from
    // block 401.
    options.resume_block = from->state.block + 1;
    // Every block went; only the state's removal was missed.
    if (options.resume_block > PluBlockOf(last)) {
      RemovePluSendState(state_file);
      return out;
    }
  }
  // The digest and block start at 0; the digest is filled in only when a state file will be kept.
  TPluSendState state{key.dkp, key.model, first, last, 0, 0};
  // A range past the table's end gets no digest and no callback, so no state file is written for a
  // send that SendPluRange refuses with -2.
  if (!state_file.empty() && last <= table.RowCount()) {
    state.digest = TableRangeDigest(table, first, last);
    // The lambda holds `state` and `out` by reference; it runs only inside the SendPluRange call
    // below, while both are alive.
    options.acknowledged = [&](int block) {
      state.block = block;
      try {
        SavePluSendState(state_file, state);
      } catch (const std::exception& e) {
        // The register has the block either way: the send goes on.
        if (out.state_error.empty()) out.state_error = e.what();
      }
    };
  }
  out.transfer = SendPluRange(table, first, last, separator, progress, options);
  // On a failure the file stays, holding the last acknowledged block, so a later send can resume
  // from it.
  if (out.transfer.result == 0 && !state_file.empty()) RemovePluSendState(state_file);
  return out;
}

}  // namespace orvx
