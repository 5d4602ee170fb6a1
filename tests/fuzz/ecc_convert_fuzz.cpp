// Raw journal dumps: length groups, records and page codes from anywhere.
#include "online/journal/ecc_control.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  online::TECCControl ecc;
  auto& files = fuzz::Files();
  const auto in = files.Input(data, size);
  ecc.EccConvert(in, files.Output(), 0);
  ecc.EccConvert(in, files.Output(), 40);
  return 0;
}
