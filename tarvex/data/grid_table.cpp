/*
 * Stores the editors' cells as one row-major vector addressed from 1, with column 0 left out. It
 * also holds the per-column key filter used while typing, and turns a refusal into the editor's
 * message box text or a command-line reason. Column layouts come from TGridColumn values supplied
 * by each editor.
 */
#include "tarvex/data/grid_table.h"

#include <algorithm>

#include "platform/codepage.h"

namespace orvx {

// Negative counts clamp to 0, so the vector size is never computed from a negative product.
TGridTable::TGridTable(int rows, int columns)
    : rows_(std::max(rows, 0)),
      columns_(std::max(columns, 0)),
      cells_(static_cast<size_t>(rows_) * static_cast<size_t>(columns_)) {}

// Only the text is cleared; the table keeps its size.
void TGridTable::ClearRows() {
  for (auto& cell : cells_) cell.clear();
}

// Both ends are inclusive and clipped to 1..rows and 1..columns. A reversed rectangle, such as top
// greater than bottom, clears nothing.
void TGridTable::ClearCells(int top, int left, int bottom, int right) {
  for (int r = std::max(top, 1); r <= std::min(bottom, rows_); ++r) {
    for (int c = std::max(left, 1); c <= std::min(right, columns_); ++c) cells_[Index(r, c)].clear();
  }
}

bool isValidFloatKey(std::u16string_view cell, char16_t key, char16_t separator) {
  if (key >= u'0' && key <= u'9') return true;
  // The check runs against the text before the key, so "12,5" refuses another comma.
  if (key == separator || key == u'-') return cell.find(key) == std::u16string_view::npos;
  return false;
}

bool isValidIntegerKey(char16_t key) {
  return key >= u'0' && key <= u'9';
}

bool AcceptCellKey(const TGridColumn& column, std::u16string_view cell, bool has_selection, char16_t key,
                   char16_t separator) {
  // A column with max_length 0 counts as always full, so it takes a key only when text is
  // selected.
  if (cell.size() >= static_cast<size_t>(column.max_length) && !has_selection) return false;
  switch (column.keys) {
    case TCellKeys::kNone:
      return false;
    case TCellKeys::kDigits:
      return isValidIntegerKey(key);
    case TCellKeys::kNumber:
      return isValidFloatKey(cell, key, separator);
    case TCellKeys::kAny:
      return true;
  }
  // Reached only for a TCellKeys value outside the listed ones.
  return false;
}

// Only these three faults have a message box. The others return an empty view, which the editors
// use as beep only.
std::u16string_view CellFaultMessage(TCellFault fault) {
  switch (fault) {
    case TCellFault::kDepartment:
      return u"Department invalid!";
    case TCellFault::kTaxIndex:
      return u"Tax index invalid!";
    case TCellFault::kSingleItem:
      return u"Single item invalid!";
    default:
      return {};
  }
}

std::string CellFaultReason(TCellFault fault, const TGridColumn& column) {
  const std::u16string_view message = CellFaultMessage(fault);
  // A fault with a message box gives that text, without the column name.
  if (!message.empty()) return Utf16ToUtf8(message);
  const std::string name = Utf16ToUtf8(column.header);
  switch (fault) {
    case TCellFault::kNone:
      return {};
    case TCellFault::kTooLong:
      return name + " longer than " + std::to_string(column.max_length) + " characters";
    case TCellFault::kNotWholeNumber:
      return name + " is not a whole number";
    case TCellFault::kNotDigits:
      return name + " must be digits only";
    case TCellFault::kAboveLimit:
      // The range text comes from the column, for example "Jednotková cena out of range (at most
      // 9999999.99)".
      return name + " out of range (" + std::string(column.range) + ")";
    default:
      return name + " invalid";
  }
}

}  // namespace orvx
