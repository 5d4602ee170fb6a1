// Rounding, text helpers, the version text, the daily access code and the
// 8-bit text files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/settings.h"
#include "tarvex/data/dates.h"
#include "tarvex/data/rounding.h"
#include "tarvex/data/text_file.h"
#include "tarvex/data/text_helpers.h"
#include "tarvex/data/version.h"

namespace orvx {
namespace {

using namespace std::chrono;

// One row of the rounding table: digits after the point, a rounding kind, the input, and the value
// RoundToDecimals must give back.
struct RoundCase {
  int decimals;
  int kind;
  double value;
  double expected;
};

TEST(RoundToDecimals, Table) {
  // By the rows, kind 0 rounds halves away from zero, 1 cuts toward zero, 2 rounds away from zero,
  // 3 rounds halves to even, and 7 acts like 0. A decimals value of 5 rounds to halves, so 2.26
  // becomes 2.5 and 2.24 becomes 2.0. The 1.005 and 123456.785 rows expect the decimal half to
  // round away, although the nearest double to 1.005 lies just below it.
  const RoundCase cases[] = {
      {5, 0, 2.26, 2.5},    {5, 0, 2.24, 2.0},   {5, 0, 2.75, 3.0},    {5, 1, 2.26, 2.0},
      {0, 1, -2.7, -2},     {0, 2, -2.1, -3},    {0, 3, 2.5, 2},       {0, 3, 3.5, 4},
      {0, 3, -2.5, -2},     {0, 0, 2.5, 3},      {0, 0, -2.5, -3},     {0, 7, 2.5, 3},
      {0, 0, 0, 0},         {2, 0, 1.005, 1.01}, {2, 0, -1.005, -1.01}, {2, 3, 1.005, 1.0},
      {2, 3, 1.015, 1.02},  {2, 1, 0.29, 0.29},  {2, 2, 2.1, 2.1},     {2, 2, 2.101, 2.11},
      {2, 1, 2.999, 2.99},  {1, 0, 9.96, 10.0},  {3, 0, 0.0005, 0.001}, {2, 0, 123456.785, 123456.79},
  };
  for (const auto& c : cases) {
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so a result need not match the
    // expected literal bit for bit.
    EXPECT_DOUBLE_EQ(RoundToDecimals(c.decimals, c.kind, c.value), c.expected)
        << "decimals " << c.decimals << " kind " << c.kind << " value " << c.value;
  }
}

// RoundToUnits gives a whole count of the smallest unit, such as 1.15 at two decimals giving 115.
// The last row, 9999999999, is above the 32-bit range, so the count must be 64-bit.
TEST(RoundToUnits, WholeUnitsHalvesAwayFromZero) {
  const struct {
    int decimals;
    double value;
    int64_t expected;
  } cases[] = {
      {2, 1.15, 115},   {2, -1.15, -115}, {3, 2.0005, 2001}, {2, 19.999, 2000}, {1, 0.05, 1},
      {0, 2.5, 3},      {0, 2.4999, 2},   {4, 1.5, 2},       {0, -2.5, -3},     {2, 0, 0},
      {2, 99999999.99, 9999999999},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToUnits(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
  }
}

// PadRight fills with spaces up to the width and never cuts, so "abc" at width 2 stays whole. "čo"
// is two UTF-16 units and gets one space. IsBlankText accepts only spaces and tabs, and it takes
// empty text as blank.
TEST(TextHelpers, PadRightAndBlankText) {
  EXPECT_EQ(PadRight(u"abc", 5), u"abc  ");
  EXPECT_EQ(PadRight(u"abc", 2), u"abc");
  EXPECT_EQ(PadRight(u"", 0), u"");
  EXPECT_EQ(PadRight(u"čo", 3), u"čo ");
  EXPECT_TRUE(IsBlankText(u" \t  \t"));
  EXPECT_TRUE(IsBlankText(u""));
  EXPECT_FALSE(IsBlankText(u"  a "));
  EXPECT_FALSE(IsBlankText(u"\u00a0"));  // a non-breaking space is a character
  EXPECT_EQ(IfThenText(true, u"a", u"b"), u"a");
  EXPECT_EQ(IfThenText(false, u"a", u"b"), u"b");
}

// The default version is 3.01 build 000. The minor number is padded to two digits and the build to
// at least three, and a longer build is kept whole.
TEST(VersionText, MajorMinorAndBuild) {
  EXPECT_EQ(VersionText(), "3.01 (000)");
  EXPECT_EQ(VersionText({12, 5, 7}), "12.05 (007)");
  EXPECT_EQ(VersionText({3, 10, 1234}), "3.10 (1234)");
}

class DayCodeTest : public ::testing::Test {
 protected:
  // The factor lives in the process environment, so it is cleared after each test; otherwise a
  // value set here would change the codes another test expects.
  void TearDown() override { unsetenv("ORVX_DAY_CODE_FACTOR"); }
};

// Day 0 is 30 December 1899, so 1 January 1900 is day 2 and any earlier day is negative.
TEST_F(DayCodeTest, DayNumbersCountFromTheEndOf1899) {
  EXPECT_EQ(DayNumber(1899y / 12 / 30), 0);
  EXPECT_EQ(DayNumber(1900y / 1 / 1), 2);
  EXPECT_EQ(DayNumber(2011y / 12 / 1), 40878);
  EXPECT_EQ(DayNumber(1899y / 12 / 29), -1);
}

TEST_F(DayCodeTest, CodeMixesDayMonthAndDayNumber) {
  // 1 x 1973 + 12 = 0x07C1, 40878 = 0x9FAE, exclusive-or 0x986F.
  EXPECT_EQ(MakeDayCode(2011y / 12 / 1), "39023");
  // The expected 40926 is 0x9FDE, which is 0x9FAE exclusive-or 0x0070. The day number term is
  // unchanged, and only the day-and-month term follows the new factor.
  setenv("ORVX_DAY_CODE_FACTOR", "100", 1);
  // 1 x 100 + 12 = 0x0070.
  EXPECT_EQ(MakeDayCode(2011y / 12 / 1), "40926");
}

// On these dates through the end of 2078, the day number stays below 65536. With a 16-bit first
// term, the exclusive-or then prints as at most five digits.
TEST_F(DayCodeTest, CodeKeepsToFiveDigitsForDecades) {
  for (auto date : {2011y / 1 / 31, 2030y / 12 / 31, 2078y / 12 / 31}) {
    const std::string code = MakeDayCode(date);
    EXPECT_LE(code.size(), 5u) << code;
    EXPECT_NE(code.front(), '0');
  }
}

TEST_F(DayCodeTest, MalformedFactorAndInvalidDateAreRefused) {
  // 31 February does not exist, so the date itself is refused before any code is made.
  EXPECT_THROW(MakeDayCode(2012y / 2 / 31), std::invalid_argument);
  setenv("ORVX_DAY_CODE_FACTOR", "2114", 1);  // the shapes are the settings' own test
  EXPECT_THROW(MakeDayCode(2011y / 12 / 1), settings::ESettingError);
}

// CR LF, a lone LF and a lone CR each end a line. A trailing break adds no empty last line, and
// empty text gives no lines. "\r\n" alone gives one empty line, and two CRs in a row are two
// breaks, not one pair.
TEST(SplitLines, LineBreaksOfEveryKind) {
  using Lines = std::vector<std::u16string>;
  EXPECT_EQ(SplitLines(u"a\r\nb\r\n"), (Lines{u"a", u"b"}));
  EXPECT_EQ(SplitLines(u"a\nb"), (Lines{u"a", u"b"}));
  EXPECT_EQ(SplitLines(u""), Lines{});
  EXPECT_EQ(SplitLines(u"\r\n"), Lines{u""});
  EXPECT_EQ(SplitLines(u"a\r\rb"), (Lines{u"a", u"", u"b"}));
}

class TextFileTest : public ::testing::Test {
 protected:
  // Each test gets its own directory, named by the run's random seed and the test name. It is
  // wiped before and after the test, so files from an earlier run cannot change the directory
  // counts checked below.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("orvx_text_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  static std::string Read(const std::filesystem::path& path) {
    // The file is opened in binary mode, so CR LF bytes come back untranslated.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir;
};

TEST_F(TextFileTest, WritesCodePageTextWithCrLfAndReplacesTheFile) {
  const auto path = dir / "RepPrev.txt";
  // The target first holds longer text, so a save that only overwrote in place would leave a tail
  // behind.
  std::ofstream(path) << "old content that is longer than the new one";
  SaveAnsiTextFile(path, {u"Zľava čísla", u"", u"€ 5"});
  // Every line, the empty one and the last one included, ends in CR LF. The literal is split after
  // \xbe so the hex escape does not also take the "a" that follows.
  EXPECT_EQ(Read(path), "Z\xbe" "ava \xe8\xedsla\r\n\r\n\x80 5\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left
}

TEST_F(TextFileTest, FailureNamesTheFileAndLeavesTheTargetAlone) {
  try {
    // The parent directory does not exist, so the save must throw, and the message must carry the
    // file name.
    SaveAnsiTextFile(dir / "missing" / "out.txt", {u"x"});
    ADD_FAILURE() << "saved into a missing directory";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("out.txt"), std::string::npos) << error.what();
  }
  // A directory in the way cannot be replaced: it stays, no temporary is left.
  std::filesystem::create_directory(dir / "taken.txt");
  EXPECT_THROW(SaveAnsiTextFile(dir / "taken.txt", {u"x"}), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.txt"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// Bytes are read as UTF-8 only when they hold well-formed multi-byte sequences or start with a
// BOM, and the BOM is dropped. Plain ASCII reads the same either way. A lone lead byte or an
// overlong sequence sends the whole text to the code page.
TEST(DecodeTextFileBytes, CodePageUnlessWellFormedUtf8BeyondAscii) {
  const struct {
    const char* legend;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"plain ASCII", "Chlieb\t1,50", u"Chlieb\t1,50"},
      {"code page",
       "\xc8"
       "aj \xbe"
       "adov\xfd",
       u"Čaj ľadový"},
      {"UTF-8",
       "\xc4\x8c"
       "aj \xc4\xbe"
       "adov\xc3\xbd",
       u"Čaj ľadový"},
      {"UTF-8 with BOM",
       "\xef\xbb\xbf"
       "Caj",
       u"Caj"},
      {"code page that is a broken UTF-8 sequence",
       "\xc8"
       "a",
       u"Ča"},
      {"overlong UTF-8 is not UTF-8", "\xc0\xaf", u"ŔŻ"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTextFileBytes(c.bytes), c.text) << c.legend;
}

TEST_F(TextFileTest, ReadingTellsMissingFromUnreadable) {
  // A missing file gives nullopt rather than an error, while a file that exists but cannot be read
  // throws.
  EXPECT_EQ(ReadFileBytes(dir / "none.txt"), std::nullopt);
  std::ofstream(dir / "some.txt", std::ios::binary) << "a\r\nb";
  EXPECT_EQ(ReadFileBytes(dir / "some.txt"), "a\r\nb");
  // "a\r\nb" is four bytes, which is over the limit of 3 given as the second argument, so the read
  // throws.
  EXPECT_THROW(ReadFileBytes(dir / "some.txt", 3), std::runtime_error) << "larger than allowed";
  std::filesystem::create_directory(dir / "folder.txt");
  EXPECT_THROW(ReadFileBytes(dir / "folder.txt"), std::runtime_error);
}

}  // namespace
}  // namespace orvx
