// Loads libonline.so the way a foreign program does and calls its exports by
// name, with plain C types only.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/online.h"
#include "platform/clock.h"
#include "tests/online/fixtures.h"
#include "tests/support/register_fixture.h"

namespace {

using fixtures::Bytes;

// Every export of the library, and nothing else.
const std::set<std::string> kExports = {
    "__Config",
    "__Open",
    "__Close",
    "__Active",
    "__Setlogfilename",
    "__Execute",
    "__Count",
    "__Items",
    "__UploadFmAllData",
    "__UploadFmDataByDate",
    "__UploadFmDataByZCount",
    "__ReadRcptbyNO",
    "__ReadRcptbyZDate",
    "__ReadRcptbyNOEx",
    "__ReadRcptbyZDateEx",
    "__ReadRcptbyAllDate",
    "__UploadDepartment",
    "__DownLoadDepartment",
    "__DownLoadPLU",
    "__GetECRState",
    "__Testcommunication",
    "__DownLoadProgram",
    "__ConverFmData",
    "__ExtractFmDataToText",
    "__ECCConvert",
    "__TransTaxOfFMHexToTxt",
    "__TransTaxOfFMHexToTxtEx",
    "__CheckSignature",
    "__CheckSignatureFirst",
};

std::vector<std::string> g_events;
void ONLINE_CALL OnPercent(int32_t total, int32_t current) {
  g_events.push_back("P" + std::to_string(total) + "/" + std::to_string(current));
}
void ONLINE_CALL OnCount(int32_t value) { g_events.push_back("C" + std::to_string(value)); }

class Abi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new fixtures::TempDir;
    // Read once at load: the host program's directory and its locale.
    fixtures::WriteFile(*home_ / "fm.lng", fixtures::ToBytes("[EPROM_RECOVERY]\nRESET=Reset pamati\n"));
    setenv("ORVX_PROGRAM_DIR", home_->path().c_str(), 1);
    setenv("LC_ALL", "C", 1);
    handle_ = dlopen(ONLINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  static void TearDownTestSuite() {
    if (handle_ != nullptr) dlclose(handle_);
    delete home_;
    unsetenv("ORVX_PROGRAM_DIR");
  }
  void SetUp() override {
    ASSERT_NE(handle_, nullptr);
    g_events.clear();
  }

  template <class F>
  static F Get(const char* name) {
    void* f = dlsym(handle_, name);
    EXPECT_NE(f, nullptr) << name;
    return reinterpret_cast<F>(f);
  }

  static inline void* handle_ = nullptr;
  static inline fixtures::TempDir* home_ = nullptr;
  fixtures::TempDir dir;
};

using FileFn = TOnlineBool(ONLINE_CALL*)(const char*, const char*);
using ProgressFileFn = TOnlineBool(ONLINE_CALL*)(TPercentProc, TCountProc, const char*, const char*);

TEST_F(Abi, ExportsExactlyTheTwentyNineFunctions) {
  std::unique_ptr<FILE, int (*)(FILE*)> nm(popen("nm -D --defined-only " ONLINE_LIBRARY, "r"), pclose);
  ASSERT_NE(nm, nullptr);
  std::set<std::string> names;
  char line[512];
  while (fgets(line, sizeof line, nm.get()) != nullptr) {
    char address[64], type[8], name[400];
    if (sscanf(line, "%63s %7s %399s", address, type, name) == 3) names.insert(name);
  }
  EXPECT_EQ(kExports.size(), 29u);
  EXPECT_EQ(names, kExports);
}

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
  ASSERT_EQ(convert(OnPercent, OnCount, raw.c_str(), plain.c_str()), 1);
  EXPECT_EQ(fixtures::ReadFile(dir / "plain"),
            fixtures::PlainJournal(Bytes(dump.begin() + 20, dump.begin() + 40), {data}));
  EXPECT_EQ(g_events, (std::vector<std::string>{"P0/0", "P2/1", "P2/2"}));

  EXPECT_EQ(convert(nullptr, nullptr, nullptr, plain.c_str()), 0);
  EXPECT_EQ(convert(nullptr, nullptr, raw.c_str(), nullptr), 0);
  EXPECT_EQ(convert(nullptr, nullptr, (dir / "missing").string().c_str(), plain.c_str()), 0);
  EXPECT_EQ(g_events.size(), 3u);  // the slots now hold null: nothing more was called
}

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
  ASSERT_EQ(convert(nullptr, nullptr, source.c_str(), target.c_str()), 1);
  EXPECT_TRUE(fixtures::ReadFile(dir / "plain") ==
              fixtures::PlainJournal(Bytes(dump.begin() + 20, dump.begin() + 40), records));
}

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
  EXPECT_EQ(g_events.front(), "P100/0");
  g_events.clear();
  ASSERT_EQ(check(s("plain").c_str(), s("t1").c_str()), 1);
  EXPECT_EQ(fixtures::ReadText(dir / "t1"), "RECEIPT 0001\r\nSUM 1.00\r\n");
  EXPECT_EQ(g_events, (std::vector<std::string>{"P100/0", "P100/0", "C1", "P100/1", "P100/100"}));

  ASSERT_EQ(trans(s("journal").c_str(), s("t2").c_str()), 1);
  EXPECT_EQ(fixtures::ReadText(dir / "t2"), "JOURNAL LINE\r\n");
  ASSERT_EQ(first(s("blocks").c_str(), s("t3").c_str()), 1);
  EXPECT_EQ(fixtures::ReadFile(dir / "t3"), image);
  ASSERT_EQ(trans_ex(OnPercent, OnCount, s("blocks").c_str(), s("t4").c_str()), 1);
  EXPECT_EQ(fixtures::ReadText(dir / "t4"), "RECEIPT 0001\r\nSUM 1.00\r\n");
  EXPECT_EQ(fixtures::ReadFile(*home_ / "tmp.sg"), image);  // kept in the host program's directory

  EXPECT_EQ(check(nullptr, s("t5").c_str()), 0);
  EXPECT_EQ(trans(nullptr, s("t5").c_str()), 0);
  EXPECT_EQ(trans_ex(nullptr, nullptr, "", s("t5").c_str()), 0);
  EXPECT_EQ(first(nullptr, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "t5"));
}

TEST_F(Abi, MalformedBlockSaltFailsTheCheckBeforeTheTargetIsTouched) {
  auto first = Get<FileFn>("__CheckSignatureFirst");
  Bytes content(4096, 0x5A);
  std::fill(content.begin(), content.begin() + 4, 0xFF);
  fixtures::WriteFile(dir / "blocks", fixtures::BlockSigned(content));
  fixtures::WriteFile(dir / "target", fixtures::ToBytes("an older result"));
  const std::string source = (dir / "blocks").string(), target = (dir / "target").string();
  setenv("ORVX_JOURNAL_BLOCK_SALT", "too short", 1);
  EXPECT_EQ(first(source.c_str(), target.c_str()), 0);
  unsetenv("ORVX_JOURNAL_BLOCK_SALT");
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
    auto run = [&](const std::string& from) {
      return c.progress ? Get<ProgressFileFn>(c.name)(nullptr, nullptr, from.c_str(), target.c_str())
                        : Get<FileFn>(c.name)(from.c_str(), target.c_str());
    };
    fixtures::WriteFile(dir / "target", fixtures::ToBytes("previous run"));
    EXPECT_EQ(run(missing), 0) << c.name;
    EXPECT_EQ(fixtures::ReadText(dir / "target"), "previous run") << c.name;
    fixtures::WriteFile(dir / "source", c.source);
    EXPECT_EQ(run(source), 0) << c.name;
    EXPECT_EQ(fixtures::ReadText(dir / "target"), "") << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << c.name;
  }
}

TEST_F(Abi, FiscalMemoryListingsUseTheLabelFileAndTheHostLocale) {
  auto convert = Get<FileFn>("__ConverFmData");
  auto extract = Get<FileFn>("__ExtractFmDataToText");
  Bytes dump = fixtures::ErasedDump();
  fixtures::Put(dump, 260352, fixtures::ResetRecord(1, {24, 12, 31, 23, 59}));
  fixtures::WriteFile(dir / "dump", dump);
  auto s = [&](const char* name) { return (dir / name).string(); };
  ASSERT_EQ(convert(s("dump").c_str(), s("list").c_str()), 1);
  // fm.lng names only RESET: the other labels take their defaults.
  EXPECT_EQ(fixtures::ReadText(dir / "list"), "Reset pamati\r\nBR:1\r\nRESET TIP:P\r\nDATUM:12/31/24 23:59:00\r\n\r\n");

  std::vector<std::string> fields(25, "0");
  fields[0] = "1", fields[1] = "2", fields[2] = "3", fields[3] = "4", fields[4] = "-1234567";
  fixtures::WriteFile(dir / "records", fixtures::TextRecord(fields));
  ASSERT_EQ(extract(s("records").c_str(), s("table").c_str()), 1);
  const std::string table = fixtures::ReadText(dir / "table");
  EXPECT_EQ(table.substr(table.find("\r\n") + 2, 40), "1\t2\t3\t4\t -12345.67\t      0.00\t      0.00");

  EXPECT_EQ(convert(s("missing").c_str(), s("list2").c_str()), 0);
  EXPECT_EQ(extract(nullptr, s("table2").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "list2"));
}

}  // namespace

// The exports against the simulated register, as a foreign program calls them.
namespace {

std::vector<std::vector<int32_t>> g_transfers;
void ONLINE_CALL OnTransfer(int32_t total, int32_t current, int32_t status) {
  g_transfers.push_back({total, current, status});
}

class AbiOnRegister : public orvx::testing::TRegisterFixture {
 protected:
  AbiOnRegister() : TRegisterFixture(orvx::sim::TModelKind::kDefault, orvx::testing::TLinkAtStart::kClosed) {}

  static void SetUpTestSuite() {
    home_ = new fixtures::TempDir;
    setenv("ORVX_PROGRAM_DIR", home_->path().c_str(), 1);
    setenv("LC_ALL", "C", 1);
    handle_ = dlopen(ONLINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  static void TearDownTestSuite() {
    if (handle_ != nullptr) dlclose(handle_);
    delete home_;
    unsetenv("ORVX_PROGRAM_DIR");
  }
  void SetUp() override {
    ASSERT_NE(handle_, nullptr);
    TRegisterFixture::SetUp();
    const std::string port = "COM" + std::to_string(kPort);
    Get<void(ONLINE_CALL*)(int32_t, int32_t, int32_t, const char*)>("__Config")(300, 1, 9600, port.c_str());
  }
  void TearDown() override {
    Get<void(ONLINE_CALL*)()>("__Close")();
    TRegisterFixture::TearDown();
  }

  template <class F>
  static F Get(const char* name) {
    void* f = dlsym(handle_, name);
    EXPECT_NE(f, nullptr) << name;
    return reinterpret_cast<F>(f);
  }
  static void Open() { Get<void(ONLINE_CALL*)()>("__Open")(); }
  static bool Active() { return Get<TOnlineBool(ONLINE_CALL*)()>("__Active")() == 1; }
  static int32_t Execute(int32_t id, const std::string& data, uint8_t* out) {
    return Get<int32_t(ONLINE_CALL*)(int32_t, int32_t, const uint8_t*, uint8_t*)>("__Execute")(
        id, static_cast<int32_t>(data.size()), reinterpret_cast<const uint8_t*>(data.data()), out);
  }

  static inline void* handle_ = nullptr;
  static inline fixtures::TempDir* home_ = nullptr;
  fixtures::TempDir dir;
};

TEST_F(AbiOnRegister, ExecuteWritesTheAnswerIntoTheCallersBuffer) {
  uint8_t out[1100];
  std::fill(std::begin(out), std::end(out), 0xEE);
  EXPECT_EQ(Execute(99, "", out), -2);  // before __Open
  EXPECT_EQ(out[0], 0xEE);
  Open();
  ASSERT_TRUE(Active());
  ASSERT_EQ(Execute(99, "", out), 1);
  EXPECT_EQ(std::string(out, out + 10), "O001012026");
  EXPECT_EQ(out[10], 0xEE);

  // The journal block's answer is marked with a C0 behind it.
  const std::string request = "AA020000101209912310";
  const auto answer = Model([&](orvx::sim::TRegisterModel& m) {
    orvx::sim::TRegisterModel copy = m;  // the real one answers the request itself
    return copy.Execute(95, request);
  });
  const std::string expected = "O0" + answer.data;
  ASSERT_EQ(Execute(97, request, out), 1);
  EXPECT_EQ(std::string(out, out + expected.size()), expected);
  EXPECT_EQ(out[expected.size()], 0xC0);
  EXPECT_EQ(out[expected.size() + 1], 0xEE);
}

TEST_F(AbiOnRegister, TheLogKeepsPasswordsOutAndCloseClosesTwice) {
  const std::string log = (dir / "commands.log").string();
  Get<void(ONLINE_CALL*)(const char*)>("__Setlogfilename")(log.c_str());
  Open();
  uint8_t out[64];
  ASSERT_EQ(Execute(35, "47150926", out), 1);
  Get<void(ONLINE_CALL*)(const char*)>("__Setlogfilename")("");
  const std::string text = fixtures::ReadText(dir / "commands.log");
  EXPECT_EQ(text.find("47150926"), std::string::npos) << text;
  EXPECT_NE(text.find("***\r\nReceive:2***\r\nRe:1\r\n"), std::string::npos) << text;

  auto close = Get<void(ONLINE_CALL*)()>("__Close");
  for (int i = 0; i < 2; ++i) {
    const int64_t start = orvx::TickMs();
    close();
    EXPECT_GE(orvx::TickMs() - start, 500);
    EXPECT_FALSE(Active());
  }
}

TEST_F(AbiOnRegister, TransfersReportThroughTheCallersFunctions) {
  auto state = Get<int32_t(ONLINE_CALL*)()>("__GetECRState");
  EXPECT_EQ(state(), -1);
  Open();
  EXPECT_EQ(state(), 1);
  EXPECT_TRUE(Active());

  fixtures::WriteFile(dir / "plu.txt", fixtures::ToBytes("1\t123\tBREAD\t1.20\t1\t0\r\n"));
  g_transfers.clear();
  const std::string plu = (dir / "plu.txt").string();
  EXPECT_EQ(Get<int32_t(ONLINE_CALL*)(const char*, TTransferProc)>("__DownLoadPLU")(plu.c_str(), OnTransfer),
            0);
  EXPECT_EQ(g_transfers, (std::vector<std::vector<int32_t>>{{1, 1, 1}}));
  const auto record = Model([](orvx::sim::TRegisterModel& m) { return m.State().plu[0]; });
  EXPECT_EQ(std::string(record.begin() + 7, record.begin() + 12), "BREAD");
  EXPECT_TRUE(Active());
}

}  // namespace
