/*
 * Checks the fixed op-code catalogue, the language texts and the locale helpers. Catalogue rows
 * are read by index as exact tab-separated strings and as ROpCode records looked up by id.
 * TLanguage is loaded from a directory with and without a language.lng file. strftime formats are
 * turned into patterns and formatted for one fixed date and time.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "online/api/u_language.h"
#include "online/common/ini_file.h"
#include "online/kv9/catalogue.h"
#include "platform/civil_date.h"
#include "platform/host_locale.h"
#include "tests/online/fixtures.h"

namespace online {
namespace {

TEST(Catalogue, RowsAreKeptByteForByte) {
  struct Case {
    int32_t index;
    const char* text;
  };
  // Past index 83, row indexes and ids part: index 84 holds id 88. Double spaces and a trailing
  // tab are kept as written.
  const Case cases[] = {
      {0, "1\t48\t02\tHead message set"},
      {16, "17\t7\t85\tStatus check -hardware"},
      {26, "27\t12\t12\tSet JIB  NO"},
      {35, "36\t-1\t50\tSet Clerk Password\t"},
      {68, "69\t1\t80\tSET  Client data"},
      {69, "70\t-1\t06\tset Receipt temporary  footer"},
      {83, "84\t10\t33\tPrint One Line on Receipt"},
      {84, "88\t10\t34\tFreeTextOnEnd"},
      {89, "93\t10\t59\tDown plu"},
      {90, "94\t10\t93\tSet maintain day"},
      {95, "99\t10\t96\tUPLOAD lastupdate"},
  };
  for (const auto& c : cases) EXPECT_STREQ(CatalogueItem(c.index), c.text) << c.index;
  EXPECT_EQ(CatalogueItem(-1), nullptr);
  // Indexes outside 0 to 95 give null.
  EXPECT_EQ(CatalogueItem(96), nullptr);
  // The texts stay where they are.
  EXPECT_EQ(CatalogueItem(3), CatalogueItem(3));
}

TEST(Catalogue, IdsAreUniqueAndCodesRepeat) {
  std::set<int32_t> ids;
  std::multiset<std::string> codes;
  for (int32_t i = 0; i < kCatalogueCount; ++i) {
    const ROpCode* row = CatalogueRow(i);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(ids.insert(row->Id).second) << row->Id;
    codes.insert(row->Code);
    EXPECT_EQ(FindOpCode(row->Id), row);
  }
  // Exactly 96 distinct ids. FindOpCode returns the same row pointer as the index lookup, ids 0,
  // 85–87 and 100 have no row, and six codes are each shared by two rows.
  EXPECT_EQ(ids.size(), 96u);
  for (int32_t unused : {0, 85, 86, 87, 100}) EXPECT_EQ(FindOpCode(unused), nullptr) << unused;
  for (const char* code : {"21", "28", "43", "44", "86", "90"}) EXPECT_EQ(codes.count(code), 2u) << code;
  EXPECT_STREQ(FindOpCode(79)->Name, "Discount Cash");
  EXPECT_STREQ(FindOpCode(80)->Name, "Markup Cash");
  EXPECT_STREQ(FindOpCode(80)->Code, "90");
}

TEST(Language, DefaultsAndOverrides) {
  fixtures::TempDir dir;
  TLanguage missing;
  missing.Load(dir.path());
  // Without a language file, every text keeps its built-in default.
  EXPECT_EQ(missing.ConnFailText, "Connection Fail!");
  EXPECT_EQ(missing.ReportNotClearText, "ECR report don't clear!");
  EXPECT_EQ(missing.StatusFailText, "Upload ECR status Fail!");

  fixtures::WriteFile(dir / "language.lng",
                      fixtures::ToBytes("; texts\r\n[Other]\r\nConnFail=no\r\n[info]\r\n connfail = Spojenie zlyhalo \r\n"
                                        "StatusFail=\"Stav sa nena\xE8\xEDtal\"\r\nStatusFail=second\r\n"));
  TLanguage texts;
  texts.Load(dir.path());
  // Only the [info] section counts. The key matches regardless of case and spaces, quotes are
  // stripped, the first of two StatusFail entries wins, and a text that is not given keeps its
  // default.
  EXPECT_EQ(texts.ConnFailText, "Spojenie zlyhalo");
  EXPECT_EQ(texts.ReportNotClearText, "ECR report don't clear!");
  EXPECT_EQ(texts.StatusFailText, "Stav sa nena\xE8\xEDtal");  // 8-bit text as written
}

TEST(HostLocaleTest, PosixFormatsBecomePatterns) {
  struct Case {
    const char* posix;
    const char* pattern;
    const char* formatted;  // 5 March 2024 13:07:09
  };
  const Case cases[] = {
      {"%m/%d/%y", "MM/dd/yy", "03/05/24"},
      {"%d.%m.%Y", "dd.MM.yyyy", "05.03.2024"},
      {"%e. %m. %Y", "d. MM. yyyy", "5. 03. 2024"},
      {"%F", "yyyy-MM-dd", "2024-03-05"},
      {"%H:%M:%S", "HH:mm:ss", "13:07:09"},
      {"%k:%M:%S", "H:mm:ss", "13:07:09"},
      {"%r", "hh:mm:ss tt", "01:07:09 PM"},
      {"%Hh%M", "HH'h'mm", "13h07"},
  };
  for (const auto& c : cases) {
    const std::string pattern = orvx::PatternFromStrftime(c.posix);
    EXPECT_EQ(pattern, c.pattern) << c.posix;
    EXPECT_EQ(orvx::FormatCivil(pattern, {2024, 3, 5, 13, 7, 9}), c.formatted) << c.posix;
  }
  // The locale is overridden and then reset with nullopt, so later tests see the host's own
  // locale.
  orvx::OverrideHostLocale(orvx::THostLocale{',', ' ', "d.M.yyyy", "H:mm:ss"});
  EXPECT_EQ(orvx::HostLocale().DecimalSeparator, ',');
  orvx::OverrideHostLocale(std::nullopt);
}

}  // namespace
}  // namespace online
