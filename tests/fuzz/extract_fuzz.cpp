// Files of 203-byte daily summary records.
#include "online/fmdata/convert_fm_db.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  online::TConvertFMDb converter;
  auto& files = fuzz::Files();
  converter.Extract(files.Input(data, size), files.Output());
  return 0;
}
