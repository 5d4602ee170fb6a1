// The departments table's rules with a comma as decimal separator: cell
// checks, the record text of a row, and a received record in the grid.
#include "tarvex/data/department_table.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace orvx {
namespace {

// This separator is passed to every call, so "12,5" is read as twelve and a half and prices are
// shown with a comma.
constexpr char16_t kComma = u',';

// Each check returns whether the text is accepted, the text the cell then shows, and the fault.
// Prices get two decimals, and a text that is no number becomes 0,00 and is still accepted. The
// limit price must stay below 10000000. By the rows, the tax index accepts 5 and refuses 0 and 6,
// and the single-item flag accepts 1 and refuses 2 and a blank. The name takes 18 characters but
// not 19.
TEST(ValidateDepartmentCell, NormalisesOrRefuses) {
  const struct {
    int column;
    std::u16string text;
    bool accepted;
    std::u16string shown;
    TCellFault fault;
  } cases[] = {
      {kDeptUnitPriceCol, u"12,5", true, u"12,50", TCellFault::kNone},
      {kDeptLimitPriceCol, u"9999999,9", true, u"9999999,90", TCellFault::kNone},
      {kDeptLimitPriceCol, u"10000000", false, u"10000000", TCellFault::kAboveLimit},
      {kDeptUnitPriceCol, u"x", true, u"0,00", TCellFault::kNone},
      {kDeptTaxCol, u"6", false, u"6", TCellFault::kTaxIndex},
      {kDeptTaxCol, u"0", false, u"0", TCellFault::kTaxIndex},
      {kDeptTaxCol, u"5", true, u"5", TCellFault::kNone},
      {kDeptSingleCol, u"2", false, u"2", TCellFault::kSingleItem},
      {kDeptSingleCol, u"1", true, u"1", TCellFault::kNone},
      {kDeptSingleCol, u" ", false, u" ", TCellFault::kNotWholeNumber},
      {kDeptNameCol, u"Ovocie a zelenina!", true, u"Ovocie a zelenina!", TCellFault::kNone},
      {kDeptNameCol, u"Ovocie a zelenina!!", false, u"Ovocie a zelenina!!", TCellFault::kTooLong},
  };
  for (const auto& c : cases) {
    const TCellCheck check = ValidateDepartmentCell(c.column, c.text, kComma);
    EXPECT_EQ(check.accepted, c.accepted) << c.column << " " << Utf16ToUtf8(c.text);
    EXPECT_EQ(check.text, c.shown) << c.column << " " << Utf16ToUtf8(c.text);
    EXPECT_EQ(check.fault, c.fault) << c.column << " " << Utf16ToUtf8(c.text);
  }
  EXPECT_EQ(CellFaultMessage(TCellFault::kTaxIndex), u"Tax index invalid!");
  EXPECT_EQ(CellFaultMessage(TCellFault::kSingleItem), u"Single item invalid!");
  // A comma is accepted in a price cell and a letter is refused in the tax cell. A name already at
  // 18 characters takes no more keys while nothing is selected.
  EXPECT_TRUE(AcceptDepartmentKey(kDeptUnitPriceCol, u"1", false, u',', kComma));
  EXPECT_FALSE(AcceptDepartmentKey(kDeptTaxCol, u"", false, u'a', kComma));
  EXPECT_FALSE(AcceptDepartmentKey(kDeptNameCol, u"Ovocie a zelenina!", false, u'x', kComma));
}

// A record is 40 characters: the name padded or cut to 18, one tax digit, one single-item digit,
// then two 10-digit prices in hundredths, so 12,5 becomes 0000001250. Empty cells give tax 1,
// single 0 and zero prices. A field that cannot be written, such as a two-digit tax index or the
// 30000000 price, makes the whole row give nullopt.
TEST(DepartmentRecordText, FieldsOfARow) {
  const struct {
    const char* legend;
    std::u16string name, tax, single, unit, limit;
    std::u16string record;  // empty: the row cannot go
  } cases[] = {
      {"a whole row", u"Pečivo", u"2", u"1", u"12,5", u"100",
       u"Pečivo            "
       u"2"
       u"1"
       u"0000001250"
       u"0000010000"},
      {"an empty row", u"", u"", u"", u"", u"", std::u16string(18, u' ') + u"10" + std::u16string(20, u'0')},
      {"a long name is cut", u"Ovocie a zelenina čerstvá", u"1", u"0", u"", u"",
       u"Ovocie a zelenina "
       u"10" +
           std::u16string(20, u'0')},
      {"an index of two digits would not fit", u"X", u"12", u"0", u"", u"", u""},
      {"a price no record carries", u"X", u"1", u"0", u"30000000", u"", u""},
  };
  for (const auto& c : cases) {
    TGridTable table(1, kDepartmentColumns);
    const std::u16string cells[] = {c.name, c.tax, c.single, c.unit, c.limit};
    // Cells are addressed from 1 in both row and column, and the cases list their texts in column
    // order.
    for (int col = 1; col <= kDepartmentColumns; ++col) table.SetCell(1, col, cells[col - 1]);
    const auto record = DepartmentRecordText(table, 1, kComma);
    if (c.record.empty()) {
      EXPECT_FALSE(record) << c.legend;
    } else {
      EXPECT_EQ(record.value_or(u"(none)"), c.record) << c.legend;
    }
  }
}

// A 40-character record is parsed back into the grid row. Only the edges of the name are trimmed,
// and prices get two decimals, with "-000000050" becoming -0,50. An all-space slot shows empty
// texts and 0,00 prices and still counts as shown. A field that cannot be parsed leaves its cell
// empty while the rest are filled, and the call then returns false.
TEST(FillDepartmentRow, ReceivedRecordsInTheGrid) {
  const struct {
    const char* legend;
    std::u16string record;
    std::vector<std::u16string> cells;
    bool shown;
  } cases[] = {
      {"spaces inside the name are kept",
       u"  Mäso a  údeniny "
       u"31"
       u"0000001250"
       u"-000000050",
       {u"Mäso a  údeniny", u"3", u"1", u"12,50", u"-0,50"},
       true},
      {"an unused slot", std::u16string(40, u' '), {u"", u"", u"", u"0,00", u"0,00"}, true},
      {"values no text can show stay empty",
       u"Divné             "
       u"?0"
       u"-?????????"
       u"0000000001",
       {u"Divné", u"", u"0", u"", u"0,01"},
       false},
  };
  for (const auto& c : cases) {
    TGridTable table(2, kDepartmentColumns);
    EXPECT_EQ(FillDepartmentRow(table, 2, c.record, kComma), c.shown) << c.legend;
    for (int col = 1; col <= kDepartmentColumns; ++col) {
      EXPECT_EQ(table.Cell(2, col), c.cells[col - 1]) << c.legend << " column " << col;
    }
  }
}

}  // namespace
}  // namespace orvx
