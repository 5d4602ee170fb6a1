// Tab-separated table files: what a save writes, what a load changes, both
// encodings a load takes, and saves that fail without harm.
#include "tarvex/data/grid_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tarvex/data/plu_table.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using Lines = std::vector<std::u16string>;

// Splits on tabs into a fresh list, so each result holds only the pieces of this text.
Lines Pieces(std::u16string_view text) {
  Lines list;
  sBreakApart(text, u"\t", list);
  return list;
}

// n separators always give n+1 pieces, so empty text gives one empty piece and a trailing tab
// gives a last empty one. Pieces are appended after what the list already holds, and a separator
// can be longer than one character.
TEST(sBreakApart, EverySeparatorMakesAPiece) {
  EXPECT_EQ(Pieces(u"a\tb\t"), (Lines{u"a", u"b", u""}));
  EXPECT_EQ(Pieces(u""), Lines{u""});
  EXPECT_EQ(Pieces(u"\t"), (Lines{u"", u""}));
  EXPECT_EQ(Pieces(u"abc"), Lines{u"abc"});
  Lines appended{u"x"};
  sBreakApart(u"a::b", u"::", appended);
  EXPECT_EQ(appended, (Lines{u"x", u"a", u"b"}));
}

// Each row becomes its cells joined by tabs, so five columns give four tabs. Writing stops after
// the last row with a name, but a table with no names writes every row. Row 2 holds only a price
// and is still kept, because a named row follows it.
TEST(GridFileLines, WritesUpToTheLastNamedRow) {
  TGridTable table(5, kPluColumns);
  EXPECT_EQ(GridFileLines(table, kPluNameCol), Lines(5, u"\t\t\t\t")) << "no names: every row";

  table.SetCell(1, kPluNameCol, u"Chlieb");
  table.SetCell(2, kPluPriceCol, u"1,00");
  table.SetCell(3, kPluNameCol, u"Mlieko");
  EXPECT_EQ(GridFileLines(table, kPluNameCol),
            (Lines{u"\tChlieb\t\t\t", u"\t\t1,00\t\t", u"\tMlieko\t\t\t"}));

  // A row below the last name that holds something is not left out.
  table.SetCell(5, kPluEanCol, u"77");
  EXPECT_EQ(GridFileLines(table, kPluNameCol).size(), 5u);
  EXPECT_EQ(GridFileLines(table, kPluNameCol).back(), u"77\t\t\t\t");
}

// Line i fills row i from the first column on. Cells after a line's last piece keep their old
// text, so the empty line changes only column 1 of row 2. Pieces beyond the last column are
// dropped, and lines beyond the last row are ignored.
TEST(LoadGridLines, FillsFromTheTopAndClearsNothing) {
  TGridTable table(3, kPluColumns);
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= kPluColumns; ++c) table.SetCell(r, c, u"old");
  }
  LoadGridLines(table, {u"1\tRožok", u"", u"a\tb\tc\td\te\textra", u"beyond the table"});
  const Lines row1{u"1", u"Rožok", u"old", u"old", u"old"};
  const Lines row2{u"", u"old", u"old", u"old", u"old"};
  const Lines row3{u"a", u"b", u"c", u"d", u"e"};
  for (int c = 1; c <= kPluColumns; ++c) {
    EXPECT_EQ(table.Cell(1, c), row1[c - 1]) << c;
    EXPECT_EQ(table.Cell(2, c), row2[c - 1]) << c;
    EXPECT_EQ(table.Cell(3, c), row3[c - 1]) << c;
  }
}

TEST(GridBytes, LoadOfSaveGivesTheTableInBothEncodings) {
  TGridTable table(4, kPluColumns);
  table.SetCell(1, kPluNameCol, u"Čaj ľadový");
  table.SetCell(1, kPluPriceCol, u"1,50");
  table.SetCell(2, kPluStockCol, u"-5,000");
  table.SetCell(3, kPluNameCol, u"Šťava € ");
  // A save followed by a load must give back an equal table in either encoding, including the
  // trailing space and the euro sign.
  for (const auto encoding : {TTextEncoding::kAnsi, TTextEncoding::kUtf8}) {
    const std::string bytes = SaveGridToBytes(table, kPluNameCol, encoding);
    TGridTable loaded(4, kPluColumns);
    LoadGridFromBytes(loaded, bytes);
    EXPECT_EQ(loaded, table) << static_cast<int>(encoding);
  }
  // Without an encoding argument the save uses the code page, and the first byte is the tab after
  // the empty first cell.
  EXPECT_EQ(SaveGridToBytes(table, kPluNameCol).substr(0, 8),
            "\t\xc8"
            "aj \xbe"
            "ad")
      << "the code page";
  EXPECT_EQ(SaveGridToBytes(table, kPluNameCol).back(), '\n');
}

// Tables whose saved bytes a load would misread: code-page text that also
// reads as UTF-8, and a first cell that begins with U+FEFF, which a load
// takes for a BOM. Each comes back cell for cell.
TEST(GridBytes, TablesThatLookLikeAnotherEncodingComeBack) {
  struct Case {
    const char* legend;
    std::u16string first_cell;
    TTextEncoding encoding;
  };
  const Case cases[] = {
      {"code page bytes DA 8E form UTF-8", u"ÚŽITOK", TTextEncoding::kAnsi},
      {"code page bytes EF BB BF form a BOM", u"ď»żP", TTextEncoding::kAnsi},
      {"a leading U+FEFF in UTF-8", u"\uFEFFCaj", TTextEncoding::kUtf8},
  };
  // The first cell is written into both the name and the EAN column, and the load must bring back
  // all of it.
  for (const Case& c : cases) {
    TGridTable table(2, kPluColumns);
    table.SetCell(1, kPluNameCol, c.first_cell);
    table.SetCell(1, kPluEanCol, c.first_cell);
    TGridTable loaded(2, kPluColumns);
    LoadGridFromBytes(loaded, SaveGridToBytes(table, kPluNameCol, c.encoding));
    EXPECT_EQ(loaded, table) << c.legend;
  }
  // Only such tables leave the code page.
  EXPECT_EQ(SaveGridToBytes(TGridTable(1, kPluColumns), kPluNameCol), "\t\t\t\t\r\n");
}

class GridFileTest : public ::testing::Test {
 protected:
  // The support TempDir supplies a directory for the test, used here through dir / name and
  // dir.path().
  testing::TempDir dir;
};

TEST_F(GridFileTest, SaveReplacesAtomicallyAndLoadIgnoresAMissingFile) {
  TGridTable table(2, kPluColumns);
  table.SetCell(1, kPluNameCol, u"Káva");
  const auto path = dir / "plu.txt";
  std::ofstream(path) << "an older and longer table file";
  // Only row 1 is named, so the file gets that one line, ending in CR LF.
  SaveGridToFile(table, kPluNameCol, path);
  EXPECT_EQ(testing::FileBytes(path), "\tK\xe1va\t\t\t\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";

  TGridTable loaded(2, kPluColumns);
  loaded.SetCell(2, kPluEanCol, u"kept");
  // The file has one line, so row 2 keeps the text set before the load. A missing file returns
  // false instead of throwing.
  EXPECT_TRUE(LoadGridFromFile(loaded, path));
  EXPECT_EQ(loaded.Cell(1, kPluNameCol), u"Káva");
  EXPECT_EQ(loaded.Cell(2, kPluEanCol), u"kept");
  EXPECT_FALSE(LoadGridFromFile(loaded, dir / "none.txt"));
}

}  // namespace
}  // namespace orvx
