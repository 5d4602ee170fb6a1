// The register's 8 departments as the user edits them: name, VAT index,
// single-item flag, unit price and limit price. How a cell is checked and
// which keys it takes, and how a row becomes the 40-character record text
// that travels to the register and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tarvex/data/grid_table.h"

namespace orvx {

enum TDepartmentColumn : int {
  kDeptNumberCol = 0,
  kDeptNameCol = 1,
  kDeptTaxCol = 2,
  kDeptSingleCol = 3,
  kDeptUnitPriceCol = 4,
  kDeptLimitPriceCol = 5,
};
inline constexpr int kDepartmentColumns = 5;
inline constexpr int kDepartmentRows = 8;
inline constexpr int kDepartmentPriceDecimals = 2;

// Column 0..5 as the editor lays it out and checks it.
const TGridColumn& DepartmentColumn(int column);

// ValidateDepartmentCell: refused when longer than the column allows; empty
// accepted; a name as it is; a price (0 when not a number) refused above
// 9999999.99, else written with 2 decimals; the VAT index 1..5 ("Tax index
// invalid!") and the single-item flag 0 or 1 ("Single item invalid!") as
// whole numbers.
TCellCheck ValidateDepartmentCell(int column, std::u16string_view text, char16_t separator);

// AcceptDepartmentKey: the key filter of a cell of `column` while edited.
bool AcceptDepartmentKey(int column, std::u16string_view cell, bool has_selection, char16_t key,
                         char16_t separator);

// Row `row` as the 40-character record text: name cut or padded to 18, VAT
// index (1 when no whole number), single-item flag (0 when none), unit and
// limit price in hundredths. Nothing when a value would not arrive as the
// row says: an index or flag of more than one digit, a price beyond what the
// record carries.
std::optional<std::u16string> DepartmentRecordText(const TGridTable& table, int row, char16_t separator);

// Fills row `row` from a received 40-character record: the name without
// spaces at its ends, the index and the flag (a space leaves the cell
// empty), the prices with 2 decimals. A field the record could not show
// ('?') leaves its cell empty; false when the record held such a field.
bool FillDepartmentRow(TGridTable& table, int row, std::u16string_view record, char16_t separator);

}  // namespace orvx
