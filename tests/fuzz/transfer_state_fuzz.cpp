// A PLU send's state file as whatever the disk now holds: a state that reads
// at all must name a range a register has, a block inside it, and write back
// to the very lines it was read from.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tarvex/data/plu_table.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/text_file.h"
#include "tarvex/data/transfer_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvx;
  const std::u16string text =
      DecodeTextFileBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::optional<TPluSendState> state = ParsePluSendState(text);
  if (!state) return 0;
  if (state->first < 1 || state->last < state->first || state->last > MaxPluCount(kModelOrv)) std::abort();
  if (state->block < PluBlockOf(state->first) || state->block > PluBlockOf(state->last)) std::abort();
  if (ParsePluSendState(DecodeTextFileBytes(PluSendStateBytes(*state))) != state) std::abort();
  return 0;
}
