// The PLU table as the user edits it: one row per PLU number, five data
// columns (EAN, name, price, department, stock). How a cell is checked and
// normalised, which keys it takes, and how a row becomes the 51-character
// record text that travels to the register - and back, through the
// read-back file that fills the grid after a read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvex/data/grid_table.h"

namespace orvx {

enum TPluColumn : int {
  kPluNumberCol = 0,
  kPluEanCol = 1,
  kPluNameCol = 2,
  kPluPriceCol = 3,
  kPluDeptCol = 4,
  kPluStockCol = 5,
};
inline constexpr int kPluColumns = 5;
// Highest department number (MaxDepCount) and price decimals (Decimal).
inline constexpr int kMaxDepCount = 8;
inline constexpr int kPluPriceDecimals = 2;
inline constexpr int kPluStockDecimals = 3;

// Where a read puts the table before loading it (PluReadBackFile).
inline constexpr std::u16string_view kPluReadBackFile = u"upPlu.txt";

// Column 0..5 as the editor lays it out and checks it.
const TGridColumn& PluColumn(int column);

// MaxPluCount: 3000 PLUs on the default model, 5000 on the ORV model.
int MaxPluCount(uint8_t model);

// Block n of a transfer carries PLUs 8n+1 to 8n+8 as the register stores them.
inline constexpr int kPlusPerBlock = 8;
inline constexpr int PluBlockOf(int plu) {
  return (plu - 1) / kPlusPerBlock;
}

// ValidatePluCell on the text of a cell of `column`: refused when longer than
// the column allows; empty accepted; a name as it is; a price (0 when not a
// number) refused above 9999999.999, else written with 2 decimals; a stock
// that is not a number left as it is, refused beyond +-79999.999, else with
// 3 decimals; an EAN or department a whole number written without leading
// zeros, an EAN without a sign, a department 1..8 ("Department invalid!").
TCellCheck ValidatePluCell(int column, std::u16string_view text, char16_t separator);

// AcceptPluKey: the key filter of a cell of `column` while it is edited.
bool AcceptPluKey(int column, std::u16string_view cell, bool has_selection, char16_t key, char16_t separator);

// CheckPluDepartments over every row: the first row whose department is
// neither empty nor 1..8 (text that is no whole number counts as 0); 0 when
// every row is good.
int CheckPluDepartments(const TGridTable& table);
// "Department invalid,error line at <row>".
std::u16string DepartmentInvalidLineText(int row);

// True when `code` holds one of the digits 1-9.
bool PluCodeIsSet(std::u16string_view code);

// Bits of TPlu::unshown: fields whose value the register's record holds but
// no text can say (the record shows '?' there).
enum : uint8_t { kUnshownPrice = 1, kUnshownDept = 2, kUnshownStock = 4 };

// One PLU on its way to or from the register. Amounts in hundredths
// (price) and thousandths (stock).
struct TPlu {
  std::u16string code;  // 14 digits when sending, 13 characters when read
  std::u16string name;  // 16 characters when sending, as received when read
  int64_t price = 0;
  int64_t stock = 0;
  int32_t dept = 1;
  uint8_t unshown = 0;

  bool operator==(const TPlu&) const = default;
};

// Row `row` as the PLU to send. A row whose EAN holds no digit 1-9 is an
// empty PLU (name blank, price 0, department 1, stock 0). Nothing when a
// value would not arrive as the row says: an EAN with other characters than
// digits and spaces, a department outside 1..8, a price or stock beyond what
// the record carries, a stock that is no number.
std::optional<TPlu> RowToPlu(const TGridTable& table, int row, char16_t separator);

// The 51-character record text: code 14, name 16, price 10, department 1,
// stock 10 (the stock as edited). The PLU must come from RowToPlu.
std::u16string PluToRecordText(const TPlu& plu);

// A received record text as a PLU: the code's last 13 characters (spaces
// dropped), and for a set code the name as received, price, department (1
// when not a digit) and stock; fields the record could not show are 0 (1
// for the department) and marked in `unshown`.
TPlu RecordTextToPlu(std::u16string_view record);

// One line of the read-back file: code, name, price with 2 decimals,
// department, stock with 3 decimals, TAB between; unshown fields empty.
// Loaded into the grid, line k fills row k as a saved table would.
std::u16string ReadBackLine(const TPlu& plu, char16_t separator);
std::vector<std::u16string> ReadBackLines(const std::vector<TPlu>& plus, char16_t separator);

// Where the read-back file goes: the program's directory, or the user's data
// directory when the program may not write beside itself. Empty when
// neither can be written.
std::filesystem::path PluReadBackPath();

}  // namespace orvx
