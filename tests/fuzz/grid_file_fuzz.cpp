// Table files from anywhere - spreadsheets, editors, other programs: loaded
// into a PLU and a departments table, every cell checked, and every row
// turned into the record text a send would make. Whatever table a load gives
// then goes round a save and a load in UTF-8, and in the code page when every
// character of it is one the code page has: it must come back cell for cell.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/codepage.h"
#include "tarvex/data/department_table.h"
#include "tarvex/data/grid_file.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/record_codecs.h"

namespace {

using namespace orvx;

bool InCodePage(const TGridTable& table) {
  for (int r = 1; r <= table.RowCount(); ++r) {
    for (int c = 1; c <= table.ColumnCount(); ++c) {
      const std::u16string& cell = table.Cell(r, c);
      if (!std::all_of(cell.begin(), cell.end(), [](char16_t ch) { return AnsiCharToWide(WideCharToAnsi(ch)) == ch; }))
        return false;
    }
  }
  return true;
}

// A load gives cells without TAB or line breaks, and no text a file cannot hold.
void RoundTrip(const TGridTable& table, int key_column) {
  for (const TTextEncoding encoding : {TTextEncoding::kUtf8, TTextEncoding::kAnsi}) {
    if (encoding == TTextEncoding::kAnsi && !InCodePage(table)) continue;
    TGridTable back(table.RowCount(), table.ColumnCount());
    LoadGridFromBytes(back, SaveGridToBytes(table, key_column, encoding));
    if (!(back == table)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TGridTable plus(64, kPluColumns);
  LoadGridFromBytes(plus, bytes);
  for (int r = 1; r <= plus.RowCount(); ++r) {
    for (int c = 1; c <= kPluColumns; ++c) ValidatePluCell(c, plus.Cell(r, c), u',');
    if (const auto plu = RowToPlu(plus, r, u',')) {
      // A record that goes must have its width and encode as it is; only a
      // name the record cannot carry may keep it back.
      uint8_t wire[kWireRecordSize];
      const std::u16string record = PluToRecordText(*plu);
      if (record.size() != kPluTextSize) std::abort();
      TPlu unnamed = *plu;
      unnamed.name.assign(unnamed.name.size(), u' ');
      if (!EncodePluRecord(record, wire) && !EncodePluRecord(PluToRecordText(unnamed), wire)) std::abort();
    }
  }
  CheckPluDepartments(plus);
  RoundTrip(plus, kPluNameCol);
  TGridTable departments(kDepartmentRows, kDepartmentColumns);
  LoadGridFromBytes(departments, bytes);
  for (int r = 1; r <= kDepartmentRows; ++r) {
    for (int c = 1; c <= kDepartmentColumns; ++c) ValidateDepartmentCell(c, departments.Cell(r, c), u'.');
    const auto record = DepartmentRecordText(departments, r, u'.');
    if (record && record->size() != kDepartmentTextSize) std::abort();
  }
  RoundTrip(departments, kDeptNameCol);
  return 0;
}
