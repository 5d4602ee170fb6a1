// Answer texts of the register cut into records: both status answers and the
// PLU and department wire records.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/codepage.h"
#include "tarvex/data/status_records.h"
#include "tarvex/data/record_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvx;
  const std::u16string text = AnsiToUtf16(std::string(reinterpret_cast<const char*>(data), size));
  THWStatus hw;
  ParseHWStatus(text, hw);
  HWStatusReport(hw);
  TSWStatus sw;
  try {
    ParseSWStatus(text, sw);
  } catch (const std::invalid_argument&) {
    // A date or time that is not a number: the caller reports it.
  }
  SWStatusReport(sw, u',');
  for (size_t pos = 0; pos + 32 <= size; pos += 32) {
    DecodePluRecord(data + pos);
    DecodeDepartmentRecord(data + pos);
  }
  return 0;
}
