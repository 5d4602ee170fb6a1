// Block-signed dumps (and, when not one, header-signed journals).
#include "online/journal/ecc_control.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  online::TECCControl ecc;
  auto& files = fuzz::Files();
  ecc.CheckBlocks(files.Input(data, size), files.Output());
  return 0;
}
