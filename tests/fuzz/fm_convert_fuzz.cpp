// Fiscal-memory dumps. A whole dump is a quarter megabyte of mostly erased
// bytes, so an input is spread over the first records of every kind and the
// rest stays erased; inputs as large as a dump are taken as they are.
#include <algorithm>
#include <vector>

#include "online/fmdata/convert_fm_db.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using online::TConvertFMDb;
  std::vector<uint8_t> dump;
  if (size >= TConvertFMDb::kMinDumpSize) {
    dump.assign(data, data + size);
  } else {
    dump.assign(263680, 0xFF);  // the size of the register's dumps
    const std::pair<size_t, size_t> regions[] = {
        {TConvertFMDb::kHeaderAt, 256},      {TConvertFMDb::kTaxesAt, 3 * 19},
        {TConvertFMDb::kReportsAt, 4 * 121}, {TConvertFMDb::kServicesAt, 2 * 15},
        {TConvertFMDb::kResetsAt, 2 * 10},   {TConvertFMDb::kIdentificationAt, 284},
    };
    size_t used = 0;
    for (const auto& [at, length] : regions) {
      const size_t n = std::min(length, size - used);
      std::copy(data + used, data + used + n, dump.begin() + static_cast<std::ptrdiff_t>(at));
      used += n;
    }
  }
  TConvertFMDb converter;
  converter.ConvertBytes(dump);
  return 0;
}
