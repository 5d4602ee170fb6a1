/*
 * Checks and normalises the PLU grid's cells, and converts between a grid row, a TPlu and the
 * 51-character record text. A row goes out through RowToPlu and then PluToRecordText; a received
 * record comes back through RecordTextToPlu and ReadBackLine into the file that refills the grid.
 * kColumns holds one entry per TPluColumn, in that order, and ValidatePluCell reads each column's
 * maximum length from it.
 */
#include "tarvex/data/plu_table.h"

#include <cmath>

#include "platform/codepage.h"
#include "platform/host_paths.h"
#include "tarvex/data/decimal_text.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/record_codecs.h"

namespace orvx {
namespace {

constexpr int kPluCountDefault = 3000;
constexpr int kPluCountOrv = 5000;
// A code is sent as 14 digits but read back as its last 13 characters.
constexpr size_t kCodeWidth = 14;
constexpr size_t kNameWidth = 16;
constexpr size_t kReadCodeWidth = 13;
constexpr double kPriceLimit = 9999999.999;
constexpr double kStockLimit = 79999.999;

constexpr TGridColumn kColumns[] = {
    {u"Číslo", 0, TCellKeys::kNone, TCellAlign::kCenter, 50},
    {u"EAN", 13, TCellKeys::kDigits, TCellAlign::kRight, 84},
    {u"Názov", 16, TCellKeys::kAny, TCellAlign::kLeft, 150},
    {u"Cena", 9, TCellKeys::kNumber, TCellAlign::kRight, 78, "at most 9999999.999"},
    {u"Oddelenie (1-8)", 1, TCellKeys::kDigits, TCellAlign::kCenter, 97},
    {u"Sklad", 9, TCellKeys::kNumber, TCellAlign::kRight, 90, "-79999.999 to 79999.999"},
};

TCellCheck Refused(std::u16string_view text, TCellFault fault) {
  return {false, std::u16string(text), fault};
}

std::u16string Trimmed(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  return std::u16string(text.substr(b, e - b));
}

// A whole number field of a received record; 0 when it is not one.
int64_t ReceivedNumber(std::u16string_view field) {
  int64_t v = 0;
  return TryParseInt64(field, v) ? v : 0;
}

bool Unshown(std::u16string_view field) {
  return field.find(kUnshownMark) != std::u16string_view::npos;
}

}  // namespace

const TGridColumn& PluColumn(int column) {
  // A column outside 0..5 falls back to entry 0, the number column.
  return kColumns[column < 0 || column > kPluColumns ? 0 : column];
}

int MaxPluCount(uint8_t model) {
  return model == kModelOrv ? kPluCountOrv : kPluCountDefault;
}

TCellCheck ValidatePluCell(int column, std::u16string_view text, char16_t separator) {
  // The number column and any column outside the data columns pass unchanged.
  if (column < 1 || column > kPluColumns) return {true, std::u16string(text)};
  if (text.size() > static_cast<size_t>(PluColumn(column).max_length))
    return Refused(text, TCellFault::kTooLong);
  // An empty cell passes before any parsing, so clearing a cell is always accepted.
  if (text.empty() || column == kPluNameCol) return {true, std::u16string(text)};
  double v = 0;
  if (column == kPluPriceCol) {
    // A price that is no number counts as 0 and is written as 0 with 2 decimals.
    if (!TryParseDecimal(text, separator, v)) v = 0;
    if (v > kPriceLimit) return Refused(text, TCellFault::kAboveLimit);
    return {true, FormatDecimal(v, kPluPriceDecimals, separator)};
  }
  if (column == kPluStockCol) {
    // A stock that is no number passes here; RowToPlu later refuses that row.
    if (!TryParseDecimal(text, separator, v)) return {true, std::u16string(text)};
    if (std::fabs(v) > kStockLimit) return Refused(text, TCellFault::kAboveLimit);
    return {true, FormatDecimal(v, kPluStockDecimals, separator)};
  }
  // Only the EAN and department columns remain; the text is written back without leading zeros or
  // surrounding spaces, for example " 0042" becomes "42".
  int64_t n = 0;
  if (!TryParseInt64(text, n)) return Refused(text, TCellFault::kNotWholeNumber);
  if (column == kPluDeptCol && (n < 1 || n > kMaxDepCount)) return Refused(text, TCellFault::kDepartment);
  // A code is digits; a sign would be dropped on the way to the register.
  if (column == kPluEanCol && text.find_first_of(u"+-") != std::u16string_view::npos) {
    return Refused(text, TCellFault::kNotDigits);
  }
  return {true, ZeroPadded(n, 1)};
}

bool AcceptPluKey(int column, std::u16string_view cell, bool has_selection, char16_t key,
                  char16_t separator) {
  return column >= 1 && column <= kPluColumns &&
         AcceptCellKey(PluColumn(column), cell, has_selection, key, separator);
}

int CheckPluDepartments(const TGridTable& table) {
  // Rows 1 through RowCount are checked, in order.
  for (int r = 1; r <= table.RowCount(); ++r) {
    const std::u16string& cell = table.Cell(r, kPluDeptCol);
    if (cell.empty()) continue;
    int64_t dept = 0;
    // A text that is no whole number counts as 0, so its row is reported.
    if (!TryParseInt64(cell, dept)) dept = 0;
    // Below 1 as well: a negative department would not fit its one digit.
    if (dept < 1 || dept > kMaxDepCount) return r;
  }
  return 0;
}

std::u16string DepartmentInvalidLineText(int row) {
  return u"Department invalid,error line at " + ZeroPadded(row, 1);
}

bool PluCodeIsSet(std::u16string_view code) {
  // An empty code or one made only of zeros is unset.
  return code.find_first_of(u"123456789") != std::u16string_view::npos;
}

std::optional<TPlu> RowToPlu(const TGridTable& table, int row, char16_t separator) {
  const std::u16string ean = Trimmed(table.Cell(row, kPluEanCol));
  if (!ean.empty() && !IsDigits(ean)) return std::nullopt;
  TPlu plu;
  // Fourteen zeros are put in front and the first ean.size() characters are cut, which always
  // leaves 14 characters: "12345" becomes nine zeros followed by "12345".
  plu.code = (std::u16string(kCodeWidth, u'0') + ean).substr(ean.size());
  if (!PluCodeIsSet(plu.code)) {
    // An unset code keeps the defaults: price 0, stock 0, department 1.
    plu.name = std::u16string(kNameWidth, u' ');
    return plu;
  }
  // The name is padded with spaces or cut to exactly 16 characters.
  plu.name = (table.Cell(row, kPluNameCol) + std::u16string(kNameWidth, u' ')).substr(0, kNameWidth);
  const auto price = AmountUnits(table.Cell(row, kPluPriceCol), separator, kPluPriceDecimals);
  const std::u16string& stock_cell = table.Cell(row, kPluStockCol);
  const auto stock = AmountUnits(stock_cell, separator, kPluStockDecimals);
  // Each amount must also fit a 10-character record field, so that PluToRecordText never needs its
  // empty fallback.
  if (!price || !stock || !RecordNumberField(*price) || !RecordNumberField(*stock)) return std::nullopt;
  // The stock goes as edited: a text that is no number would wipe the
  // register's stock unseen (its check leaves such a text as it is).
  double ignored = 0;
  if (!stock_cell.empty() && !TryParseDecimal(stock_cell, separator, ignored)) return std::nullopt;
  plu.price = *price;
  plu.stock = *stock;
  int32_t dept = 1;
  // An empty department, or one that is no number, becomes 1 before the range check.
  if (!TryParseInt32(table.Cell(row, kPluDeptCol), dept)) dept = 1;
  if (dept < 1 || dept > kMaxDepCount) return std::nullopt;
  plu.dept = dept;
  return plu;
}

std::u16string PluToRecordText(const TPlu& plu) {
  // The parts are 14 + 16 + 10 + 1 + 10 = 51 characters; the department is one digit because
  // RowToPlu keeps it within 1..8.
  return plu.code + plu.name + RecordNumberField(plu.price).value_or(u"") + ZeroPadded(plu.dept, 1) +
         RecordNumberField(plu.stock).value_or(u"");
}

TPlu RecordTextToPlu(std::u16string_view record) {
  // Padding or cutting to 51 characters keeps every fixed offset below in range, whatever length
  // the record had.
  const std::u16string text =
      (std::u16string(record) + std::u16string(kPluTextSize, u' ')).substr(0, kPluTextSize);
  const std::u16string_view r = text;
  TPlu plu;
  // This skips the first of the 14 code characters.
  plu.code = Trimmed(r.substr(kCodeWidth - kReadCodeWidth, kReadCodeWidth));
  if (!PluCodeIsSet(plu.code)) return plu;
  plu.name = std::u16string(r.substr(kCodeWidth, kNameWidth));
  // The offsets follow the 14-character code and the 16-character name.
  const std::u16string_view price = r.substr(30, 10), dept = r.substr(40, 1), stock = r.substr(41, 10);
  plu.price = ReceivedNumber(price);
  // A '?' in the department also gives 1, and the unshown bit below records it.
  plu.dept = dept[0] >= u'0' && dept[0] <= u'9' ? dept[0] - u'0' : 1;
  plu.stock = ReceivedNumber(stock);
  plu.unshown =
      static_cast<uint8_t>((Unshown(price) ? kUnshownPrice : 0) | (Unshown(dept) ? kUnshownDept : 0) |
                           (Unshown(stock) ? kUnshownStock : 0));
  return plu;
}

std::u16string ReadBackLine(const TPlu& plu, char16_t separator) {
  const auto field = [&](uint8_t bit, std::u16string text) {
    // An unshown field is written empty, so its grid cell stays blank.
    return (plu.unshown & bit) != 0 ? std::u16string() : text;
  };
  return plu.code + u'\t' + plu.name + u'\t' +
         field(kUnshownPrice, FormatUnits(plu.price, kPluPriceDecimals, separator)) + u'\t' +
         field(kUnshownDept, ZeroPadded(plu.dept, 1)) + u'\t' +
         field(kUnshownStock, FormatUnits(plu.stock, kPluStockDecimals, separator));
}

std::vector<std::u16string> ReadBackLines(const std::vector<TPlu>& plus, char16_t separator) {
  std::vector<std::u16string> lines;
  lines.reserve(plus.size());
  for (const auto& plu : plus) lines.push_back(ReadBackLine(plu, separator));
  return lines;
}

std::filesystem::path PluReadBackPath() {
  const std::filesystem::path dir = ProgramOutputDirectory();
  // With no writable directory, the result stays empty rather than becoming a bare file name.
  return dir.empty() ? dir : dir / std::u16string(kPluReadBackFile);
}

}  // namespace orvx
