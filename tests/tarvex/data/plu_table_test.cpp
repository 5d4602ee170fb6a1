// The PLU table's rules with a comma as decimal separator: cell checks and
// keys, the department check, and a row's way to the record text and back
// through the read-back file.
#include "tarvex/data/plu_table.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "tarvex/data/grid_file.h"
#include "tarvex/data/record_codecs.h"

namespace orvx {
namespace {

// This separator is passed to every call, so "12.5" with a point is no number in these cases.
constexpr char16_t kComma = u',';

// Turns UTF-16 text into UTF-8 so failure messages print readably.
std::string U8(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

// Prices get two decimals, rounded half away from zero with no lower bound, and texts that are no
// number become 0,00. Stock gets three decimals and must lie strictly between -80000 and 80000,
// but stock that is no number stays as typed. EAN loses its leading zeros and takes 13 digits at
// most. The department must be 1 to 8 or empty. The name takes 16 characters, and the refused one
// has 17.
TEST(ValidatePluCell, NormalisesOrRefuses) {
  const struct {
    int column;
    std::u16string text;
    bool accepted;
    std::u16string shown;  // the cell afterwards
    TCellFault fault;
  } cases[] = {
      {kPluPriceCol, u"12,5", true, u"12,50", TCellFault::kNone},
      {kPluPriceCol, u"123,456", true, u"123,46", TCellFault::kNone},
      {kPluPriceCol, u"0,125", true, u"0,13", TCellFault::kNone},  // halves away from zero
      {kPluPriceCol, u"-5", true, u"-5,00", TCellFault::kNone},    // no lower bound
      {kPluPriceCol, u"abc", true, u"0,00", TCellFault::kNone},
      {kPluPriceCol, u"12.5", true, u"0,00", TCellFault::kNone},  // not a number in this locale
      {kPluPriceCol, u"10000000", false, u"10000000", TCellFault::kAboveLimit},
      {kPluPriceCol, u"1234567,89", false, u"1234567,89", TCellFault::kTooLong},
      {kPluStockCol, u"-5", true, u"-5,000", TCellFault::kNone},
      {kPluStockCol, u"79999,999", true, u"79999,999", TCellFault::kNone},
      {kPluStockCol, u"80000", false, u"80000", TCellFault::kAboveLimit},
      {kPluStockCol, u"-80000", false, u"-80000", TCellFault::kAboveLimit},
      {kPluStockCol, u"abc", true, u"abc", TCellFault::kNone},
      {kPluEanCol, u"000123", true, u"123", TCellFault::kNone},
      {kPluEanCol, u"12a", false, u"12a", TCellFault::kNotWholeNumber},
      {kPluEanCol, u"-5", false, u"-5", TCellFault::kNotDigits},
      {kPluEanCol, u"12345678901234", false, u"12345678901234", TCellFault::kTooLong},
      {kPluDeptCol, u"9", false, u"9", TCellFault::kDepartment},
      {kPluDeptCol, u"0", false, u"0", TCellFault::kDepartment},
      {kPluDeptCol, u"x", false, u"x", TCellFault::kNotWholeNumber},
      {kPluDeptCol, u"8", true, u"8", TCellFault::kNone},
      {kPluNameCol, u"Rožok 40g ?", true, u"Rožok 40g ?", TCellFault::kNone},
      {kPluNameCol, u"sedemnásť znakov!", false, u"sedemnásť znakov!", TCellFault::kTooLong},
      {kPluDeptCol, u"", true, u"", TCellFault::kNone},
  };
  for (const auto& c : cases) {
    const TCellCheck check = ValidatePluCell(c.column, c.text, kComma);
    EXPECT_EQ(check.accepted, c.accepted) << c.column << " " << U8(c.text);
    EXPECT_EQ(check.text, c.shown) << c.column << " " << U8(c.text);
    EXPECT_EQ(check.fault, c.fault) << c.column << " " << U8(c.text);
  }
  EXPECT_EQ(CellFaultMessage(TCellFault::kDepartment), u"Department invalid!");
  // Of these faults, only the department one has a message text.
  EXPECT_EQ(CellFaultMessage(TCellFault::kAboveLimit), u"") << "only the department rule speaks";
}

// EAN takes only digits, and a full cell of 13 takes more only when a selection will be typed
// over. A price takes one comma and one minus. The department takes a single digit, and the number
// column refuses every key shown.
TEST(AcceptPluKey, FiltersByColumn) {
  const struct {
    int column;
    std::u16string cell;
    bool selection;
    char16_t key;
    bool accepted;
  } cases[] = {
      {kPluEanCol, u"12", false, u'3', true},
      {kPluEanCol, u"12", false, u'-', false},
      {kPluEanCol, u"1234567890123", false, u'4', false},  // full
      {kPluEanCol, u"1234567890123", true, u'4', true},    // full, but typing over a selection
      {kPluPriceCol, u"12", false, u',', true},
      {kPluPriceCol, u"12,5", false, u',', false},
      {kPluPriceCol, u"12", false, u'.', false},
      {kPluPriceCol, u"12", false, u'-', true},
      {kPluPriceCol, u"-12", false, u'-', false},
      {kPluPriceCol, u"12", false, u'a', false},
      {kPluNameCol, u"Rožok", false, u'ž', true},
      {kPluDeptCol, u"", false, u'9', true},
      {kPluDeptCol, u"1", false, u'2', false},
      {kPluNumberCol, u"", false, u'1', false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AcceptPluKey(c.column, c.cell, c.selection, c.key, kComma), c.accepted)
        << c.column << " " << U8(c.cell) << " + " << U8(std::u16string(1, c.key));
  }
}

TEST(CheckPluDepartments, FirstBadRowWhateverTheRange) {
  // 3000 rows make the scan cover the whole range. The result is the first bad row counted from 1,
  // or 0 when every department is empty or valid.
  TGridTable table(3000, kPluColumns);
  table.SetCell(3, kPluDeptCol, u"8");
  EXPECT_EQ(CheckPluDepartments(table), 0) << "empty cells are skipped";
  table.SetCell(2999, kPluDeptCol, u"x");
  table.SetCell(12, kPluDeptCol, u"0");
  EXPECT_EQ(CheckPluDepartments(table), 12);
  EXPECT_EQ(DepartmentInvalidLineText(12), u"Department invalid,error line at 12");
  table.SetCell(12, kPluDeptCol, u"-1");
  EXPECT_EQ(CheckPluDepartments(table), 12) << "would not fit its digit";
  table.SetCell(12, kPluDeptCol, u"1");
  EXPECT_EQ(CheckPluDepartments(table), 2999) << "not a whole number counts as 0";
}

// The fields of a record text, joined.
std::u16string Record(std::u16string_view code, std::u16string_view name, std::u16string_view price,
                      std::u16string_view dept, std::u16string_view stock) {
  // The fields follow the record order: code, name, price, department, stock.
  return std::u16string(code) + std::u16string(name) + std::u16string(price) + std::u16string(dept) +
         std::u16string(stock);
}

// The record is 51 characters: a 14-digit code, a 16-character name, the price in hundredths, one
// department digit, and the stock in thousandths, so 5,5 becomes 0000005500. An all-zero code
// blanks everything else. A minus takes the first digit place. A row is refused when department 0,
// an oversized price, a letter in the EAN or a stock that is no number would change what arrives.
TEST(RowToPlu, RecordTextOfEachKindOfRow) {
  const std::u16string blank16(16, u' ');
  const struct {
    const char* legend;
    std::u16string ean, name, price, dept, stock;
    std::u16string record;  // empty: the row cannot go
  } cases[] = {
      {"a whole row, stock as edited", u"123", u"Chlieb", u"1,15", u"2", u"5,5",
       Record(u"00000000000123", u"Chlieb          ", u"0000000115", u"2", u"0000005500")},
      {"EAN of 13 digits, long name cut", u"1234567890123", u"Maslo čerstvé 250g", u"", u"", u"",
       Record(u"01234567890123", u"Maslo čerstvé 25", u"0000000000", u"1", u"0000000000")},
      {"zeros only: an empty PLU whatever the row holds", u"000", u"Nič", u"9,99", u"7", u"3",
       Record(u"00000000000000", blank16, u"0000000000", u"1", u"0000000000")},
      {"negative amounts keep their sign", u"5", u"Vratka", u"-5", u"1", u"-0,5",
       Record(u"00000000000005", u"Vratka          ", u"-000000500", u"1", u"-000000500")},
      {"texts that are no numbers count as 0 and 1", u"5", u"X", u"abc", u"x", u"",
       Record(u"00000000000005", u"X               ", u"0000000000", u"1", u"0000000000")},
      {"department 0 would not arrive", u"5", u"X", u"1", u"0", u"", u""},
      {"a price no record carries", u"5", u"X", u"99999999999", u"1", u"", u""},
      {"an EAN with a letter would be sent as 0", u"12a", u"X", u"1", u"1", u"", u""},
      {"a stock that is no number would wipe the register's", u"5", u"X", u"1", u"1", u"abc", u""},
  };
  for (const auto& c : cases) {
    TGridTable table(1, kPluColumns);
    for (auto [col, text] : {std::pair{kPluEanCol, c.ean},
                             {kPluNameCol, c.name},
                             {kPluPriceCol, c.price},
                             {kPluDeptCol, c.dept},
                             {kPluStockCol, c.stock}}) {
      table.SetCell(1, col, text);
    }
    const std::optional<TPlu> plu = RowToPlu(table, 1, kComma);
    if (c.record.empty()) {
      EXPECT_FALSE(plu) << c.legend;
      continue;
    }
    ASSERT_TRUE(plu) << c.legend;
    EXPECT_EQ(PluToRecordText(*plu), c.record) << c.legend;
  }
}

// A read-back line has five tab-separated cells. The code keeps its last 13 digits, the name keeps
// its padding, the price gets two decimals and the stock three. A blank slot or a zero code shows
// an empty name with 0,00, 1 and 0,000. Fields holding "?" are left empty.
TEST(RecordTextToPlu, ReadRecordsBecomeReadBackLines) {
  const std::u16string kUnshownRecord =
      Record(u"00000000000005", u"Divné           ", u"-?????????", u"?", u"0000000001");
  const struct {
    const char* legend;
    std::u16string record;
    std::u16string line;
  } cases[] = {
      {"a programmed PLU; the first code digit is lost",
       Record(u"91234567890123", u"Chlieb          ", u"0000000115", u"2", u"0000005500"),
       u"1234567890123\tChlieb          \t1,15\t2\t5,500"},
      {"an unprogrammed slot", std::u16string(51, u' '), u"\t\t0,00\t1\t0,000"},
      {"a code of zeros is an empty PLU",
       Record(u"00000000000000", u"Staré           ", u"0000009999", u"3", u"0000000001"),
       u"0000000000000\t\t0,00\t1\t0,000"},
      {"negative amounts", Record(u"00000000000005", u"Vratka          ", u"-000000500", u"1", u"-000000500"),
       u"0000000000005\tVratka          \t-5,00\t1\t-0,500"},
      {"values no text can show stay empty", kUnshownRecord, u"0000000000005\tDivné           \t\t\t0,001"},
  };
  for (const auto& c : cases) {
    const TPlu plu = RecordTextToPlu(c.record);
    EXPECT_EQ(ReadBackLine(plu, kComma), c.line) << c.legend;
  }
  // unshown is a bit set that marks each field the line had to leave empty.
  EXPECT_EQ(RecordTextToPlu(kUnshownRecord).unshown, kUnshownPrice | kUnshownDept);
}

// A row sent, stored, read back and loaded shows what the checked row showed.
TEST(RowToPlu, ComesBackThroughTheWireAndTheReadBackFile) {
  // The cells are already in checked form, so price, department and stock must come back as the
  // exact same text after encoding to the fixed-size wire record, decoding and loading.
  TGridTable sent(1, kPluColumns);
  const std::u16string cells[] = {u"8588000123456", u"Šunka údená", u"12,90", u"3", u"-2,250"};
  for (int c = 1; c <= kPluColumns; ++c) sent.SetCell(1, c, cells[c - 1]);
  const std::optional<TPlu> plu = RowToPlu(sent, 1, kComma);
  ASSERT_TRUE(plu);
  uint8_t wire[kWireRecordSize];
  ASSERT_TRUE(EncodePluRecord(PluToRecordText(*plu), wire));
  TGridTable loaded(1, kPluColumns);
  LoadGridLines(loaded, ReadBackLines({RecordTextToPlu(DecodePluRecord(wire))}, kComma));
  EXPECT_EQ(loaded.Cell(1, kPluEanCol), u"8588000123456");
  EXPECT_EQ(loaded.Cell(1, kPluNameCol), u"Šunka údená     ") << "the name as received, 16 characters";
  for (int c : {kPluPriceCol, kPluDeptCol, kPluStockCol}) EXPECT_EQ(loaded.Cell(1, c), sent.Cell(1, c)) << c;
  for (int c = 1; c <= kPluColumns; ++c) {
    // Even the name padded to 16 characters must pass the name check.
    EXPECT_TRUE(ValidatePluCell(c, loaded.Cell(1, c), kComma).accepted)
        << "a read-back cell passes its check " << c;
  }
}

}  // namespace
}  // namespace orvx
