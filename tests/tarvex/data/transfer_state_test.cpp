// The files that let a transfer go on: a PLU send's state read back exactly
// as written and refused when damaged, the table digest that tells a changed
// range apart, and the mark that tells a whole journal file from any other.
#include "tarvex/data/transfer_state.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tarvex/data/plu_table.h"
#include "tarvex/data/text_file.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

// Ends every line, the last included, with CR LF, the form the written state is compared in.
std::u16string Joined(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const auto& line : lines) text += line + u"\r\n";
  return text;
}

// The fields in the order the written lines show them: dkp, model, first and last PLU of the
// range, table digest, block.
const TPluSendState kState{u"1234567890", 1, 3, 5000, 0x0123456789abcdefULL, 400};

// Only one exact text is accepted: the versioned header, then dkp, model, range, digest and block,
// each as "key: value" in that order, with the digest as 16 lowercase hex digits.
TEST(PluSendState, ReadsBackWhatWasWrittenAndRefusesAnythingElse) {
  const std::u16string good = Joined(PluSendStateLines(kState));
  EXPECT_EQ(good,
            u"ORVX PLU SEND 1\r\ndkp: 1234567890\r\nmodel: 1\r\nrange: 3 5000\r\n"
            u"digest: 0123456789abcdef\r\nblock: 400\r\n");
  EXPECT_EQ(ParsePluSendState(good), kState);

  // Replaces the first occurrence of from, working on the good text when text is left empty, so
  // nesting one call inside another changes two places. Every from must occur, because find
  // returning npos would make replace throw.
  const auto replaced = [&](std::u16string_view from, std::u16string_view to, std::u16string text = {}) {
    if (text.empty()) text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* legend;
    std::u16string text;
  };
  const Case refused[] = {
      {"empty", u""},
      {"another version", replaced(u"SEND 1", u"SEND 2")},
      {"a line missing", replaced(u"model: 1\r\n", u"")},
      {"lines swapped", replaced(u"model: 1\r\nrange: 3 5000", u"range: 3 5000\r\nmodel: 1")},
      {"a model no register has", replaced(u"model: 1", u"model: 2")},
      {"a range beyond the largest table", replaced(u"3 5000", u"3 5001")},
      {"a range backwards", replaced(u"3 5000", u"9 8")},
      {"a signed number", replaced(u"3 5000", u"+3 5000")},
      {"a short digest", replaced(u"0123456789abcdef", u"0123456789abcde")},
      {"a digest in capitals", replaced(u"0123456789abcdef", u"0123456789ABCDEF")},
      {"a block that is no number", replaced(u"block: 400", u"block: 0x1")},
      {"a block before the range", replaced(u"block: 400", u"block: 0", replaced(u"range: 3", u"range: 9"))},
      {"a block after the range", replaced(u"block: 400", u"block: 625")},
      {"a line more", good + u"extra\r\n"},
      {"a key without its blank", replaced(u"dkp: ", u"dkp:")},
  };
  // Each case must make the parser return no value: a wrong version, a missing, swapped or extra
  // line, an unknown model, a range past 5000 or backwards, a sign, a digest that is not 16
  // lowercase hex digits, a non-decimal block, or a block outside those the range covers.
  for (const Case& c : refused) EXPECT_FALSE(ParsePluSendState(c.text)) << c.legend;
  // Block 0 is accepted when the range starts at PLU 3, while the same block was refused above
  // with the range starting at 9.
  EXPECT_EQ(ParsePluSendState(replaced(u"block: 400", u"block: 0")).value().block, 0)
      << "PLU 3 is in block 0";
}

// The state file sits beside the table with ".resume" appended to its full name. Loading a file
// that is not there gives kNone rather than an error.
TEST(PluSendState, LivesBesideItsTableAndGoesAway) {
  testing::TempDir dir;
  const std::filesystem::path path = PluSendStatePath(dir / "plu.txt");
  EXPECT_EQ(path, dir / "plu.txt.resume");
  EXPECT_EQ(LoadPluSendState(path).kind, TPluSendStateFile::TKind::kNone);

  SavePluSendState(path, kState);
  const TPluSendStateFile read = LoadPluSendState(path);
  ASSERT_EQ(read.kind, TPluSendStateFile::TKind::kRead);
  EXPECT_EQ(read.state, kState);

  // Whatever the register calls itself comes back the same: letters beyond
  // the code page, control bytes, a mark that reads like a BOM.
  TPluSendState odd = kState;
  odd.dkp = u"SK\u0160\u00E9\u2603\x02\0\uFEFF6";
  SavePluSendState(path, odd);
  EXPECT_EQ(LoadPluSendState(path).state, odd);

  // Only the header and the dkp line are written, so the file is cut off. Loading it reports
  // kUnreadable with an error that names the file, instead of throwing.
  std::ofstream(path, std::ios::binary) << "ORVX PLU SEND 1\r\ndkp: 1\r\n";
  const TPluSendStateFile cut = LoadPluSendState(path);
  EXPECT_EQ(cut.kind, TPluSendStateFile::TKind::kUnreadable);
  EXPECT_NE(cut.error.find("plu.txt.resume"), std::string::npos) << cut.error;

  // Removing twice shows that a missing state file is not an error.
  RemovePluSendState(path);
  EXPECT_FALSE(std::filesystem::exists(path));
  RemovePluSendState(path);  // gone already: no error
}

// Only row 5 of the 20 rows holds text. The digest covers rows 3 to 10, so a change in row 11
// keeps it and a change to the name in row 5 alters it. The empty-string hash equals the FNV
// offset basis, and "a" is checked against the published FNV-1a value.
TEST(TableRangeDigest, ChangesWithTheCellsOfItsRangeOnly) {
  TGridTable table(20, kPluColumns);
  table.SetCell(5, kPluNameCol, u"Rožok");
  const uint64_t digest = TableRangeDigest(table, 3, 10);
  EXPECT_EQ(Fnv1a64(""), kFnvOffsetBasis);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cULL) << "the published FNV-1a value";

  TGridTable outside = table;
  outside.SetCell(11, kPluNameCol, u"X");
  EXPECT_EQ(TableRangeDigest(outside, 3, 10), digest);

  TGridTable name = table;
  name.SetCell(5, kPluNameCol, u"Rozok");
  EXPECT_NE(TableRangeDigest(name, 3, 10), digest);

  // The same characters across a cell boundary are another table.
  TGridTable a = table, b = table;
  a.SetCell(4, kPluEanCol, u"12");
  b.SetCell(4, kPluEanCol, u"1");
  b.SetCell(4, kPluNameCol, u"2");
  // "12" with an empty name and "1" with "2" join to the same characters yet give different
  // digests, so cell boundaries enter the hash.
  EXPECT_NE(TableRangeDigest(a, 3, 10), TableRangeDigest(b, 3, 10));
  // Row 11 is empty, yet widening the range by it changes the digest, so every row of the range
  // counts and not only the filled ones.
  EXPECT_NE(TableRangeDigest(table, 3, 10), TableRangeDigest(table, 3, 11)) << "one empty row more";
}

// A journal file counts as whole only with a ".done" mark beside it, written for the same request
// from the exact bytes on disk. Another mode, a shorter file, a same-length file with other bytes,
// or a removed file all fail.
TEST(JournalMark, TellsAWholeFileOfTheSameRequest) {
  testing::TempDir dir;
  TJournalRequest request;
  request.range = "2026010120260131";
  const std::filesystem::path file = dir / "EJ_D2026010120260131.TXT";
  const std::string bytes = TextFileBytes({u"RIADOK 1", u"RIADOK 2"});
  SaveFileBytes(file, bytes);
  EXPECT_FALSE(JournalFileComplete(file, request)) << "no mark";

  // The mark is built from the request and the saved bytes, so it is written only after the
  // journal file itself.
  SaveAnsiTextFile(JournalMarkPath(file), JournalMarkLines(request, bytes));
  EXPECT_EQ(JournalMarkPath(file), dir / "EJ_D2026010120260131.TXT.done");
  EXPECT_TRUE(JournalFileComplete(file, request));

  TJournalRequest training = request;
  training.mode = TJournalMode::kTraining;
  EXPECT_FALSE(JournalFileComplete(file, training)) << "saved for another mode";

  SaveFileBytes(file, bytes.substr(0, bytes.size() - 2));
  EXPECT_FALSE(JournalFileComplete(file, request)) << "cut since";
  SaveFileBytes(file, TextFileBytes({u"RIADOK 1", u"RIADOK 3"}));
  EXPECT_FALSE(JournalFileComplete(file, request)) << "as long, other bytes";
  std::filesystem::remove(file);
  EXPECT_FALSE(JournalFileComplete(file, request)) << "a mark without its file";
}

}  // namespace
}  // namespace orvx
