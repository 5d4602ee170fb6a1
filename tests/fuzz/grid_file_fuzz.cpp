// Table files from anywhere - spreadsheets, editors, other programs: loaded
// into a PLU and a departments table, every cell checked, and every row
// turned into the record text a send would make.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tarvex/data/department_table.h"
#include "tarvex/data/grid_file.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/record_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvx;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TGridTable plus(64, kPluColumns);
  LoadGridFromBytes(plus, bytes);
  for (int r = 1; r <= plus.RowCount(); ++r) {
    for (int c = 1; c <= kPluColumns; ++c) ValidatePluCell(c, plus.Cell(r, c), u',');
    if (const auto plu = RowToPlu(plus, r, u',')) {
      // A record that goes must have its width and encode as it is.
      uint8_t wire[kWireRecordSize];
      const std::u16string record = PluToRecordText(*plu);
      if (record.size() != kPluTextSize || !EncodePluRecord(record, wire)) std::abort();
    }
  }
  CheckPluDepartments(plus);
  TGridTable departments(kDepartmentRows, kDepartmentColumns);
  LoadGridFromBytes(departments, bytes);
  for (int r = 1; r <= kDepartmentRows; ++r) {
    for (int c = 1; c <= kDepartmentColumns; ++c) ValidateDepartmentCell(c, departments.Cell(r, c), u'.');
    const auto record = DepartmentRecordText(departments, r, u'.');
    if (record && record->size() != kDepartmentTextSize) std::abort();
  }
  SaveGridToBytes(plus, kPluNameCol, TTextEncoding::kUtf8);
  return 0;
}
