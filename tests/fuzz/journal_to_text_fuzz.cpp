// Header-signed journals with single and triple lines.
#include "online/journal/ecc_control.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  online::TECCControl ecc;
  auto& files = fuzz::Files();
  ecc.JournalToText(files.Input(data, size), files.Output());
  return 0;
}
