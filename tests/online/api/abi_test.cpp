// Loads the built library (libonline.so, online.dll) the way a foreign
// program does and calls its exports by name, with plain C types only. Which
// names it exports is checked against its map by the online_exports test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "online/online.h"
#include "platform/civil_date.h"
#include "platform/environment.h"
#include "platform/host_locale.h"
#include "platform/shared_library.h"
#include "tests/online/fixtures.h"

namespace {

using fixtures::Bytes;
using orvx::RemoveEnvironmentValue;
using orvx::SetEnvironmentValue;

// Each callback call is kept as text in call order, "P<total>/<current>" or "C<value>", so a test
// can compare the whole sequence at once. SetUp empties it before every test.
std::vector<std::string> g_events;
// A plain function with no captures, because the library takes C function pointers. A call with
// total 2 and current 1 is recorded as "P2/1".
void ONLINE_CALL OnPercent(int32_t total, int32_t current) {
  g_events.push_back("P" + std::to_string(total) + "/" + std::to_string(current));
}
void ONLINE_CALL OnCount(int32_t value) { g_events.push_back("C" + std::to_string(value)); }

class Abi : public ::testing::Test {
 protected:
  // The library is opened once for the whole suite, and only after the environment below is set,
  // because the program directory and locale are taken when it loads.
  static void SetUpTestSuite() {
    home_ = new fixtures::TempDir;
    // Read once at load: the host program's directory and its locale.
    fixtures::WriteFile(*home_ / "fm.lng", fixtures::ToBytes("[EPROM_RECOVERY]\nRESET=Reset pamati\n"));
    // Points the library's program directory at the suite's directory, where the library finds
    // fm.lng and keeps tmp.sg.
    SetEnvironmentValue("ORVX_PROGRAM_DIR", home_->path().string());
    SetEnvironmentValue("LC_ALL", "C");
    library_ = new orvx::TSharedLibrary;
    // A failed ASSERT here only ends this function. SetUp checks IsOpen, so each test then fails
    // on its own instead of looking up names in a library that never opened.
    ASSERT_TRUE(library_->Open(ONLINE_LIBRARY)) << library_->LastError();
  }
  static void TearDownTestSuite() {
    // The library is deleted before the directory it was told to use.
    delete library_;
    delete home_;
    RemoveEnvironmentValue("ORVX_PROGRAM_DIR");
  }
  void SetUp() override {
    ASSERT_TRUE(library_->IsOpen());
    g_events.clear();
  }

  // Looks up an export by name and casts it to the given signature. ASSERT_* cannot be used in a
  // function that returns a value, so a missing name is recorded as a failure carrying that name,
  // and a null pointer is returned.
  template <class F>
  static F Get(const char* name) {
    void* f = library_->Find(name);
    EXPECT_NE(f, nullptr) << name;
    return reinterpret_cast<F>(f);
  }

  static inline orvx::TSharedLibrary* library_ = nullptr;
  static inline fixtures::TempDir* home_ = nullptr;
  // A fresh directory for each test, so the fixed file names used below never meet a previous
  // test's files.
  fixtures::TempDir dir;
};

using FileFn = TOnlineBool(ONLINE_CALL*)(const char*, const char*);
using ProgressFileFn = TOnlineBool(ONLINE_CALL*)(TPercentProc, TCountProc, const char*, const char*);

// The catalogue has 96 entries, read by zero-based index, each as tab-separated text. The first
// field does not always follow the index: index 16 gives 17, but index 95 gives 99. Indexes
// outside 0..95 give null.
TEST_F(Abi, CatalogueIsListed) {
  auto count = Get<int32_t(ONLINE_CALL*)()>("__Count");
  auto items = Get<const char*(ONLINE_CALL*)(int32_t)>("__Items");
  EXPECT_EQ(count(), 96);
  EXPECT_STREQ(items(0), "1\t48\t02\tHead message set");
  EXPECT_STREQ(items(16), "17\t7\t85\tStatus check -hardware");
  EXPECT_STREQ(items(95), "99\t10\t96\tUPLOAD lastupdate");
  EXPECT_EQ(items(-1), nullptr);
  EXPECT_EQ(items(96), nullptr);
}

TEST_F(Abi, EccConvertReportsThroughTheCallersFunctions) {
  auto convert = Get<ProgressFileFn>("__ECCConvert");
  Bytes data(700, 'x');
  const Bytes dump = fixtures::RawDump({{data, {8 * 650 + 5}}});
  fixtures::WriteFile(dir / "raw", dump);
  const std::string raw = (dir / "raw").string(), plain = (dir / "plain").string();
  // 1 means success and 0 failure, as a C boolean.
  ASSERT_EQ(convert(OnPercent, OnCount, raw.c_str(), plain.c_str()), 1);
  // The expected journal takes the 20 bytes at offsets 20 to 39 of the dump as its header,
  // followed by the record's data.
  EXPECT_EQ(fixtures::ReadFile(dir / "plain"),
            fixtures::PlainJournal(Bytes(dump.begin() + 20, dump.begin() + 40), {data}));
  EXPECT_EQ(g_events, (std::vector<std::string>{"P0/0", "P2/1", "P2/2"}));

  // These calls give null in place of OnPercent and OnCount, which is what the size check below
  // relies on.
  EXPECT_EQ(convert(nullptr, nullptr, nullptr, plain.c_str()), 0);
  EXPECT_EQ(convert(nullptr, nullptr, raw.c_str(), nullptr), 0);
  EXPECT_EQ(convert(nullptr, nullptr, (dir / "missing").string().c_str(), plain.c_str()), 0);
  EXPECT_EQ(g_events.size(), 3u);  // the slots now hold null: nothing more was called
}

// Record i has 50 + (i * 7919) % 851 bytes, so lengths run from 50 to 900: record 0 has 50 bytes
// and record 1 has 50 + 260 = 310. Each byte is i * 31 + j truncated to 8 bits, so neighbouring
// records differ in content as well as in length.
TEST_F(Abi, EccConvertKeepsEveryRecordOfALongRunOfShortOnes) {
  auto convert = Get<ProgressFileFn>("__ECCConvert");
  std::vector<fixtures::RawRecord> raw;
  std::vector<Bytes> records;
  for (size_t i = 0; i < 3000; ++i) {
    Bytes data(50 + (i * 7919) % 851);
    for (size_t j = 0; j < data.size(); ++j) data[j] = static_cast<uint8_t>(i * 31 + j);
    records.push_back(data);
    raw.push_back({data});
  }
  const Bytes dump = fixtures::RawDump(raw);
  fixtures::WriteFile(dir / "raw", dump);
  const std::string source = (dir / "raw").string(), target = (dir / "plain").string();
  // No callbacks are given, since progress is not checked here. The comparison below uses
  // EXPECT_TRUE on ==, so a failure does not print both multi-kilobyte byte vectors.
  ASSERT_EQ(convert(nullptr, nullptr, source.c_str(), target.c_str()), 1);
  EXPECT_TRUE(fixtures::ReadFile(dir / "plain") ==
              fixtures::PlainJournal(Bytes(dump.begin() + 20, dump.begin() + 40), records));
}

// There is one source for each journal kind: a plain journal with a signed record, a journal
// signed in its header, and a block-signed image. The image's first 4 bytes are set to 0xFF, and
// it is padded with 0xFF to whole 4096-byte blocks, so a 5000-byte image would become 8192 bytes.
TEST_F(Abi, JournalChecksGiveTheirTexts) {
  auto check = Get<FileFn>("__CheckSignature");
  auto first = Get<FileFn>("__CheckSignatureFirst");
  auto trans = Get<FileFn>("__TransTaxOfFMHexToTxt");
  auto trans_ex = Get<ProgressFileFn>("__TransTaxOfFMHexToTxtEx");
  const Bytes h = fixtures::Header20();
  const Bytes record = fixtures::SignedPlainRecord(h, {"RECEIPT 0001", "SUM 1.00"});
  fixtures::WriteFile(dir / "plain", fixtures::PlainJournal(h, {record}, true));
  fixtures::WriteFile(dir / "journal", fixtures::HeaderSignedJournal(16, h, {fixtures::Line("JOURNAL LINE", 16)}));
  Bytes image = fixtures::RawDump({{record}}, 2097152, h);
  std::fill(image.begin(), image.begin() + 4, 0xFF);
  image.resize((image.size() + 4095) / 4096 * 4096, 0xFF);
  fixtures::WriteFile(dir / "blocks", fixtures::BlockSigned(image));
  auto s = [&](const char* name) { return (dir / name).string(); };

  ASSERT_EQ(trans_ex(OnPercent, OnCount, s("plain").c_str(), s("t0").c_str()), 0);  // not a journal of either kind
  // Even a rejected source reports progress before it fails. Clearing the events leaves the next
  // sequence to the signature check alone.
  EXPECT_EQ(g_events.front(), "P100/0");
  g_events.clear();
  // __CheckSignature takes no callbacks, yet its progress arrives through OnPercent and OnCount,
  // so the ones given to the earlier __TransTaxOfFMHexToTxtEx call stay in use. The single record
  // is counted as "C1" between the percent reports.
  ASSERT_EQ(check(s("plain").c_str(), s("t1").c_str()), 1);
  // Each line of the signed record comes out followed by CRLF.
  EXPECT_EQ(fixtures::ReadText(dir / "t1"), "RECEIPT 0001\r\nSUM 1.00\r\n");
  EXPECT_EQ(g_events, (std::vector<std::string>{"P100/0", "P100/0", "C1", "P100/1", "P100/100"}));

  ASSERT_EQ(trans(s("journal").c_str(), s("t2").c_str()), 1);
  EXPECT_EQ(fixtures::ReadText(dir / "t2"), "JOURNAL LINE\r\n");
  ASSERT_EQ(first(s("blocks").c_str(), s("t3").c_str()), 1);
  // The check writes back exactly the image that was block-signed, including its 0xFF start and
  // padding.
  EXPECT_EQ(fixtures::ReadFile(dir / "t3"), image);
  ASSERT_EQ(trans_ex(OnPercent, OnCount, s("blocks").c_str(), s("t4").c_str()), 1);
  EXPECT_EQ(fixtures::ReadText(dir / "t4"), "RECEIPT 0001\r\nSUM 1.00\r\n");
  EXPECT_EQ(fixtures::ReadFile(*home_ / "tmp.sg"), image);  // kept in the host program's directory

  // Null names, and an empty source name, give 0 before anything is created under the target name.
  EXPECT_EQ(check(nullptr, s("t5").c_str()), 0);
  EXPECT_EQ(trans(nullptr, s("t5").c_str()), 0);
  EXPECT_EQ(trans_ex(nullptr, nullptr, "", s("t5").c_str()), 0);
  EXPECT_EQ(first(nullptr, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "t5"));
}

// ORVX_JOURNAL_BLOCK_SALT is set long after the library loaded, yet it still changes the result,
// so it is read when the check runs. With the malformed value the check fails and the older target
// stays; without it, the same call succeeds.
TEST_F(Abi, MalformedBlockSaltFailsTheCheckBeforeTheTargetIsTouched) {
  auto first = Get<FileFn>("__CheckSignatureFirst");
  Bytes content(4096, 0x5A);
  std::fill(content.begin(), content.begin() + 4, 0xFF);
  fixtures::WriteFile(dir / "blocks", fixtures::BlockSigned(content));
  fixtures::WriteFile(dir / "target", fixtures::ToBytes("an older result"));
  const std::string source = (dir / "blocks").string(), target = (dir / "target").string();
  SetEnvironmentValue("ORVX_JOURNAL_BLOCK_SALT", "too short");
  EXPECT_EQ(first(source.c_str(), target.c_str()), 0);
  RemoveEnvironmentValue("ORVX_JOURNAL_BLOCK_SALT");
  EXPECT_EQ(fixtures::ReadFile(dir / "target"), fixtures::ToBytes("an older result"));
  ASSERT_EQ(first(source.c_str(), target.c_str()), 1);
  EXPECT_EQ(fixtures::ReadFile(dir / "target"), content);
}

TEST_F(Abi, AFailedConversionLeavesOnlyWhatItWrote) {
  // A source that opens but fails before its first record replaces the
  // previous run's target with nothing; one that cannot be opened touches nothing.
  struct Case {
    const char* name;
    bool progress;  // takes the two callbacks first
    Bytes source;
  };
  // A 30-byte source whose first 4 bytes are 0xFF, tried on two of the exports in addition to the
  // plain 'x' source.
  Bytes erased_start(30, 'x');
  std::fill(erased_start.begin(), erased_start.begin() + 4, 0xFF);
  const Case cases[] = {
      {"__ECCConvert", true, Bytes(30, 'x')},
      {"__TransTaxOfFMHexToTxt", false, Bytes(30, 'x')},
      {"__TransTaxOfFMHexToTxtEx", true, Bytes(30, 'x')},
      {"__TransTaxOfFMHexToTxtEx", true, erased_start},
      {"__CheckSignature", false, Bytes(30, 'x')},
      {"__CheckSignatureFirst", false, Bytes(30, 'x')},
      {"__CheckSignatureFirst", false, erased_start},
      {"__ConverFmData", false, Bytes(30, 'x')},
  };
  const std::string source = (dir / "source").string(), missing = (dir / "missing").string();
  const std::string target = (dir / "target").string();
  for (const auto& c : cases) {
    // Looks up the export again for each call, and passes null callbacks to the exports that take
    // them.
    auto run = [&](const std::string& from) {
      return c.progress ? Get<ProgressFileFn>(c.name)(nullptr, nullptr, from.c_str(), target.c_str())
                        : Get<FileFn>(c.name)(from.c_str(), target.c_str());
    };
    fixtures::WriteFile(dir / "target", fixtures::ToBytes("previous run"));
    // A source that does not exist must leave the previous target as it was.
    EXPECT_EQ(run(missing), 0) << c.name;
    EXPECT_EQ(fixtures::ReadText(dir / "target"), "previous run") << c.name;
    fixtures::WriteFile(dir / "source", c.source);
    EXPECT_EQ(run(source), 0) << c.name;
    EXPECT_EQ(fixtures::ReadText(dir / "target"), "") << c.name;
    // Only source and target remain in the directory: the missing name was never created and no
    // temporary was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << c.name;
  }
}

// Two listings are checked: a dump with one reset record at offset 260352, and a table of text
// records.
TEST_F(Abi, FiscalMemoryListingsUseTheLabelFileAndTheHostLocale) {
  auto convert = Get<FileFn>("__ConverFmData");
  auto extract = Get<FileFn>("__ExtractFmDataToText");
  Bytes dump = fixtures::ErasedDump();
  fixtures::Put(dump, 260352, fixtures::ResetRecord(1, {24, 12, 31, 23, 59}));
  fixtures::WriteFile(dir / "dump", dump);
  auto s = [&](const char* name) { return (dir / name).string(); };
  ASSERT_EQ(convert(s("dump").c_str(), s("list").c_str()), 1);
  // fm.lng names only RESET: the other labels take their defaults. Dates and
  // amounts follow the host's conventions (here the C locale's; a Windows
  // host's own).
  const orvx::THostLocale host = orvx::HostLocale();
  // The reset record's {24, 12, 31, 23, 59} is expected as 31 December 2024 at 23:59, with seconds
  // 0.
  const orvx::TCivilTime reset{2024, 12, 31, 23, 59, 0};
  const std::string when = orvx::FormatCivil(host.ShortDateFormat, reset) + " " +
                           orvx::FormatCivil(host.LongTimeFormat, reset);
  EXPECT_EQ(fixtures::ReadText(dir / "list"), "Reset pamati\r\nBR:1\r\nRESET TIP:P\r\nDATUM:" + when + "\r\n\r\n");

  // Amounts have two implied decimals and fill 10 columns: field 4, "-1234567", becomes "
  // -12345.67", and fields 5 and 6, "0", become "      0.00". The four tab-separated fields before
  // them take 8 characters, so the 40 characters compared cover exactly the first three amounts.
  std::vector<std::string> fields(25, "0");
  fields[0] = "1", fields[1] = "2", fields[2] = "3", fields[3] = "4", fields[4] = "-1234567";
  fixtures::WriteFile(dir / "records", fixtures::TextRecord(fields));
  ASSERT_EQ(extract(s("records").c_str(), s("table").c_str()), 1);
  const std::string table = fixtures::ReadText(dir / "table");
  std::string amounts = "1\t2\t3\t4\t -12345.67\t      0.00\t      0.00";
  std::replace(amounts.begin(), amounts.end(), '.', host.DecimalSeparator);
  // The comparison starts after the first CRLF, skipping the table's first line.
  EXPECT_EQ(table.substr(table.find("\r\n") + 2, 40), amounts);

  // A missing dump fails without creating its listing.
  EXPECT_EQ(convert(s("missing").c_str(), s("list2").c_str()), 0);
  EXPECT_EQ(extract(nullptr, s("table2").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "list2"));
}

}  // namespace
