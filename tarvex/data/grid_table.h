// The editors' tables as plain text cells: rows 1..RowCount, data columns
// 1..ColumnCount (column 0 is the row's number, which is never stored). The
// windows show a table through a model, the files and the transfers read
// and write it here, so all three see the same cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvx {

// Which characters a column takes while the user types.
enum class TCellKeys {
  kNone,    // the fixed number column
  kDigits,  // isValidIntegerKey
  kNumber,  // isValidFloatKey
  kAny,
};

enum class TCellAlign { kLeft, kCenter, kRight };

// One column as the editors lay it out and check it.
struct TGridColumn {
  std::u16string_view header;
  int max_length;  // 0: not edited
  TCellKeys keys;
  TCellAlign align;
  int width;                    // pixels
  std::string_view range = {};  // of a number column with limits, for messages
};

class TGridTable {
 public:
  TGridTable(int rows, int columns);

  int RowCount() const { return rows_; }
  int ColumnCount() const { return columns_; }
  // Row 1..RowCount, column 1..ColumnCount.
  const std::u16string& Cell(int row, int column) const { return cells_[Index(row, column)]; }
  void SetCell(int row, int column, std::u16string text) { cells_[Index(row, column)] = std::move(text); }

  // Empties every data cell (ClearGridRows).
  void ClearRows();
  // Empties the cells of a rectangle, corners included, clipped to the table.
  void ClearCells(int top, int left, int bottom, int right);

  bool operator==(const TGridTable&) const = default;

 private:
  size_t Index(int row, int column) const {
    return static_cast<size_t>(row - 1) * static_cast<size_t>(columns_) + static_cast<size_t>(column - 1);
  }

  int rows_;
  int columns_;
  std::vector<std::u16string> cells_;
};

// ---- typing into a cell ---------------------------------------------------

// A digit, "-" or the decimal separator; a second separator or a second "-"
// in `cell` is refused (the place of "-" is not checked).
bool isValidFloatKey(std::u16string_view cell, char16_t key, char16_t separator);
// Only "0" to "9".
bool isValidIntegerKey(char16_t key);

// The key filter of a cell while its editor is open: a full cell takes no
// key unless part of its text is selected; then the column's keys.
bool AcceptCellKey(const TGridColumn& column, std::u16string_view cell, bool has_selection, char16_t key,
                   char16_t separator);

// ---- checking a cell when the user leaves it ------------------------------

// Why a cell was refused.
enum class TCellFault {
  kNone,
  kTooLong,
  kNotWholeNumber,
  kNotDigits,   // a code holds a sign
  kAboveLimit,  // a price above its limit, a stock beyond its limit
  kDepartment,  // "Department invalid!"
  kTaxIndex,    // "Tax index invalid!"
  kSingleItem,  // "Single item invalid!"
};

struct TCellCheck {
  bool accepted = true;
  std::u16string text;  // what the cell holds afterwards: normalised, or as it was
  TCellFault fault = TCellFault::kNone;
};

// The message box a refusal shows in the editors; empty for refusals that
// only beep.
std::u16string_view CellFaultMessage(TCellFault fault);
// The refusal in words, for the command line: the message box's text where
// there is one, otherwise a short English reason naming `column`'s limit.
std::string CellFaultReason(TCellFault fault, const TGridColumn& column);

}  // namespace orvx
