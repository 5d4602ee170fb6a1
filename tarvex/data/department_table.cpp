/*
 * Checks and converts the 8-department editor grid. ValidateDepartmentCell normalises a cell when
 * the user leaves it, and AcceptDepartmentKey filters keys while typing; both use the kColumns
 * layout. DepartmentRecordText packs a row into the fixed 40-character record: name 18, VAT index
 * 1, single-item flag 1, unit price 10, limit price 10. FillDepartmentRow reads that same layout
 * back at fixed offsets.
 */
#include "tarvex/data/department_table.h"

#include "tarvex/data/decimal_text.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/record_codecs.h"

namespace orvx {
namespace {

// Together with one digit for the index, one for the flag and two 10-character prices, this makes
// up the 40-character record.
constexpr size_t kNameWidth = 18;
constexpr double kPriceLimit = 9999999.99;
constexpr int kTaxIndexes = 5;

// Index matches TDepartmentColumn. Entry 0 is the number column, with max_length 0 and no keys, so
// it is never edited.
constexpr TGridColumn kColumns[] = {
    {u"Číslo", 0, TCellKeys::kNone, TCellAlign::kCenter, 50},
    {u"Názov", 18, TCellKeys::kAny, TCellAlign::kLeft, 147},
    {u"Daň (1-5)", 1, TCellKeys::kDigits, TCellAlign::kCenter, 58},
    {u"1.Položka", 1, TCellKeys::kDigits, TCellAlign::kCenter, 58},
    {u"Jednotková cena", 9, TCellKeys::kNumber, TCellAlign::kRight, 97, "at most 9999999.99"},
    {u"Limitná cena", 9, TCellKeys::kNumber, TCellAlign::kRight, 96, "at most 9999999.99"},
};

TCellCheck Refused(std::u16string_view text, TCellFault fault) {
  return {false, std::u16string(text), fault};
}

// A single digit of the record; `fallback` when the cell is no whole number.
std::optional<std::u16string> DigitField(const std::u16string& cell, int32_t fallback) {
  // The fallback also covers an empty cell: an empty VAT cell sends 1, an empty flag sends 0.
  int32_t v = fallback;
  if (!TryParseInt32(cell, v)) v = fallback;
  // A number that needs more than one character, such as 12 or -1, cannot fit the one-character
  // field, so the whole row is refused.
  if (v < 0 || v > 9) return std::nullopt;
  return ZeroPadded(v, 1);
}

std::optional<std::u16string> PriceField(const std::u16string& cell, char16_t separator) {
  const auto units = AmountUnits(cell, separator, kDepartmentPriceDecimals);
  // AmountUnits gives nothing at 15 digits or more; the width of the record field is left to
  // RecordNumberField.
  return units ? RecordNumberField(*units) : std::nullopt;
}

// A received price field as the grid shows it; empty when it could not be shown.
std::u16string ReceivedPrice(std::u16string_view field, char16_t separator, bool& unshown) {
  // The register marks a value it could not show with kUnshownMark anywhere in the field. The cell
  // stays empty and the shared flag records it.
  if (field.find(kUnshownMark) != std::u16string_view::npos) {
    unshown = true;
    return {};
  }
  int64_t v = 0;
  // A field that is not a number shows as 0,00 rather than failing.
  if (!TryParseInt64(field, v)) v = 0;
  return FormatUnits(v, kDepartmentPriceDecimals, separator);
}

std::u16string ReceivedDigit(char16_t c, bool& unshown) {
  if (c == kUnshownMark) unshown = true;
  // A space means no value and leaves the cell empty without setting the flag; only the mark sets
  // it.
  return c == kUnshownMark || c == u' ' ? std::u16string() : std::u16string(1, c);
}

}  // namespace

const TGridColumn& DepartmentColumn(int column) {
  // Any column outside 0..5 falls back to the number column's layout.
  return kColumns[column < 0 || column > kDepartmentColumns ? 0 : column];
}

TCellCheck ValidateDepartmentCell(int column, std::u16string_view text, char16_t separator) {
  // The number column and out-of-range columns are accepted unchanged.
  if (column < 1 || column > kDepartmentColumns) return {true, std::u16string(text)};
  if (text.size() > static_cast<size_t>(DepartmentColumn(column).max_length)) {
    return Refused(text, TCellFault::kTooLong);
  }
  // An empty cell is accepted before any numeric check, so clearing a price or index is allowed.
  if (text.empty() || column == kDeptNameCol) return {true, std::u16string(text)};
  if (column == kDeptUnitPriceCol || column == kDeptLimitPriceCol) {
    double v = 0;
    // Text that is not a number becomes 0, so "abc" in a price is accepted as "0,00". "12,5"
    // becomes "12,50".
    if (!TryParseDecimal(text, separator, v)) v = 0;
    if (v > kPriceLimit) return Refused(text, TCellFault::kAboveLimit);
    return {true, FormatDecimal(v, kDepartmentPriceDecimals, separator)};
  }
  int64_t n = 0;
  if (!TryParseInt64(text, n)) return Refused(text, TCellFault::kNotWholeNumber);
  if (column == kDeptTaxCol && (n < 1 || n > kTaxIndexes)) return Refused(text, TCellFault::kTaxIndex);
  if (column == kDeptSingleCol && (n < 0 || n > 1)) return Refused(text, TCellFault::kSingleItem);
  // Writing the value back normalises it, so "03" for the VAT index is stored as "3".
  return {true, ZeroPadded(n, 1)};
}

bool AcceptDepartmentKey(int column, std::u16string_view cell, bool has_selection, char16_t key,
                         char16_t separator) {
  // Column 0 and columns past 5 take no key at all.
  return column >= 1 && column <= kDepartmentColumns &&
         AcceptCellKey(DepartmentColumn(column), cell, has_selection, key, separator);
}

std::optional<std::u16string> DepartmentRecordText(const TGridTable& table, int row, char16_t separator) {
  const auto tax = DigitField(table.Cell(row, kDeptTaxCol), 1);
  const auto single = DigitField(table.Cell(row, kDeptSingleCol), 0);
  const auto unit = PriceField(table.Cell(row, kDeptUnitPriceCol), separator);
  const auto limit = PriceField(table.Cell(row, kDeptLimitPriceCol), separator);
  // All four fields are checked before the name is built; a single failure refuses the whole row.
  if (!tax || !single || !unit || !limit) return std::nullopt;
  const std::u16string name =
      (table.Cell(row, kDeptNameCol) + std::u16string(kNameWidth, u' ')).substr(0, kNameWidth);
  return name + *tax + *single + *unit + *limit;
}

bool FillDepartmentRow(TGridTable& table, int row, std::u16string_view record, char16_t separator) {
  // Padding a short record with spaces to 40 keeps every fixed offset below within range; a longer
  // record is cut.
  const std::u16string text =
      (std::u16string(record) + std::u16string(kDepartmentTextSize, u' ')).substr(0, kDepartmentTextSize);
  const std::u16string_view r = text;
  bool unshown = false;
  std::u16string_view name = r.substr(0, kNameWidth);
  while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
  table.SetCell(row, kDeptNameCol, std::u16string(name));
  table.SetCell(row, kDeptTaxCol, ReceivedDigit(r[18], unshown));
  table.SetCell(row, kDeptSingleCol, ReceivedDigit(r[19], unshown));
  table.SetCell(row, kDeptUnitPriceCol, ReceivedPrice(r.substr(20, 10), separator, unshown));
  table.SetCell(row, kDeptLimitPriceCol, ReceivedPrice(r.substr(30, 10), separator, unshown));
  // All four fields are filled even after one carried the mark, so every readable value still
  // reaches the grid.
  return !unshown;
}

}  // namespace orvx
