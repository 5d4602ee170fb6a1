// The journal download's reader fed blocks from the input: byte 0 picks the
// model (its lowest bit), byte 1 the block size (1 + 3 * byte, so blocks
// beyond the 512 bytes accepted come too), the rest is the stream, the last
// block marked as the register marks it.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tarvex/commands/journal_reader.h"
#include "tarvex/link/result_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvx;
  if (size < 2) return 0;
  const uint8_t model = data[0] & 1;
  const size_t block = 1 + 3 * size_t{data[1]};
  const uint8_t* stream = data + 2;
  const size_t length = size - 2;
  size_t sent = 0;
  auto source = [&](const char*, const char*, const char*, int32_t& count, uint8_t* answer, const char*,
                    const char*) {
    const size_t n = std::min(block, length - sent);
    std::memcpy(answer, stream + sent, n);
    sent += n;
    count = static_cast<int32_t>(n) * (sent == length ? -1 : 1);
    return 0;
  };
  TJournalData journal(TJournalRequest{}, source);
  TJournalReadOptions options;
  options.model = model;
  try {
    for (const auto& line : ReadJournalLines(journal, options).lines) {
      if (line.size() != kJournalLineWidth) __builtin_trap();
    }
  } catch (const EFMZelto&) {
    // A failed download: the caller reports it.
  }
  return 0;
}
