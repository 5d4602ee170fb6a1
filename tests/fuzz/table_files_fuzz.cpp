// Department and PLU files as callers write them, and department answers as
// the register sends them: every record is 32 bytes, a failed conversion
// leaves nothing to send, and no line outgrows its record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/kv9/table_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace online::table_files;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TBytes records;
  for (const bool plu : {false, true}) {
    const bool ok = plu ? PluRecords(text, ',', records) : DepartmentRecords(text, ',', records);
    if (records.size() % kRecordSize != 0 || (!ok && !records.empty())) std::abort();
  }
  for (const auto& line : DepartmentLines({data, size}, '.')) {
    if (line.size() > 18 + 4 + 2 * 13) std::abort();
  }
  return 0;
}
