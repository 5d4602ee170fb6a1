// The library's transfers against the simulated register when their files
// cannot be saved: an upload reports the failure and leaves the old file or
// a complete new one; the files the library keeps on its own (the PLU image,
// the transport trace) never fail the transfer they belong to.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "online/api/exports.h"
#include "online/kv9/table_files.h"
#include "platform/host_locale.h"
#include "tests/online/kv9/controller_fixture.h"
#include "tests/support/file_faults.h"

namespace online {
namespace {

using orvx::testing::TArmedFileFault;
using orvx::testing::TFileFault;
namespace fs = std::filesystem;

struct TUpload {
  const char* name;
  // Reads from the register into `target`; whether it reports success.
  std::function<bool(TKV9Control&, const std::string& target)> run;
};

// Rows are named by the writer, not by its bytes.
void PrintTo(const TUpload& row, std::ostream* out) {
  *out << row.name;
}

const TUpload kUploads[] = {
    {"FiscalMemoryDump",
     [](TKV9Control& c, const std::string& t) { return api::UploadFmAllData(c, t.c_str(), nullptr); }},
    {"FiscalMemoryByZ",
     [](TKV9Control& c, const std::string& t) {
       return api::UploadFmDataByZCount(c, t.c_str(), "0001", "0002", nullptr);
     }},
    {"Departments", [](TKV9Control& c, const std::string& t) { return api::UploadDepartment(c, t.c_str()) == 0; }},
};

class TransferFileFaultTest : public testing::TControllerFixture {
 protected:
  void SetUp() override {
    TControllerFixture::SetUp();
    orvx::OverrideHostLocale(orvx::THostLocale{});  // decimal point
    ASSERT_TRUE(OpenController());
    fs::create_directories(program_dir_ / "out");
  }
  void TearDown() override {
    orvx::OverrideHostLocale(std::nullopt);
    TControllerFixture::TearDown();
  }
};

class UploadFileFaultTest : public TransferFileFaultTest,
                            public ::testing::WithParamInterface<std::tuple<TUpload, TFileFault>> {};

TEST_P(UploadFileFaultTest, ReportsTheFailureAndLeavesTheOldFileOrACompleteOne) {
  const auto& [upload, fault] = GetParam();
  const fs::path target = program_dir_ / "out" / "target";
  fixtures::WriteFile(target, fixtures::ToBytes("an older upload"));
  TArmedFileFault armed(fault, target);
  if (!armed.Unfeasible().empty()) GTEST_SKIP() << armed.Unfeasible();
  const bool done = upload.run(C(), target.string());
  armed.Disarm();
  orvx::testing::ExpectNoHalfFile(armed, done, target, "an older upload", [&] {
    const fs::path clean = program_dir_ / "clean";
    EXPECT_TRUE(upload.run(C(), clean.string()));
    return fixtures::ReadText(clean);
  });
  EXPECT_TRUE(api::Active(C()));
}

INSTANTIATE_TEST_SUITE_P(EveryFault, UploadFileFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kUploads),
                                            ::testing::ValuesIn(orvx::testing::kEveryFileFault)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  orvx::testing::FileFaultName(std::get<1>(info.param));
                         });

// The faults strike the program's directory; the transfer's own files are elsewhere.
class KeptFileFaultTest : public TransferFileFaultTest, public ::testing::WithParamInterface<TFileFault> {
 protected:
  void ExpectNoTemporary() const {
    for (const auto& name : orvx::testing::StrayFiles(program_dir_.path(), {})) {
      EXPECT_FALSE(name.ends_with(".part")) << name;
    }
  }
  fixtures::TempDir elsewhere_;
};

// The PLU image beside the program is a by-product of the download.
TEST_P(KeptFileFaultTest, APluImageThatCannotBeSavedLeavesTheDownloadDone) {
  const std::string table = "1\t4006381333931\tITEM 1\t1.25\t2\t1.5\r\n";
  fixtures::WriteFile(elsewhere_ / "plu.txt", fixtures::ToBytes(table));
  const std::string source = (elsewhere_ / "plu.txt").string();
  fixtures::WriteFile(program_dir_ / "plu.hex", fixtures::ToBytes("an older image"));
  TArmedFileFault armed(GetParam(), program_dir_ / "plu.hex");
  if (!armed.Unfeasible().empty()) GTEST_SKIP() << armed.Unfeasible();
  EXPECT_EQ(api::DownLoadPLU(C(), source.c_str(), nullptr), 0);
  armed.Disarm();
  EXPECT_TRUE(armed.Struck() || !armed.MustStrike());
  fixtures::Bytes records;
  ASSERT_TRUE(table_files::PluRecords(table, '.', records));
  const auto image = orvx::testing::FileText(program_dir_ / "plu.hex");
  if (!armed.Struck()) {
    EXPECT_EQ(image, std::string(records.begin(), records.end()));
  } else if (armed.KeepsTheDirectory()) {
    EXPECT_EQ(image, "an older image");
  }
  ExpectNoTemporary();
}

// The transports' trace is rewritten as each of them closes, so a transfer
// saves it more than once; whatever became of those saves, the transfer's
// own file and result do not depend on them.
TEST_P(KeptFileFaultTest, ATraceThatCannotBeSavedLeavesTheUploadDone) {
  const fs::path dump = elsewhere_ / "fm.bin";
  fixtures::WriteFile(DebugLog(), fixtures::ToBytes("an older trace"));
  TArmedFileFault armed(GetParam(), DebugLog());
  if (!armed.Unfeasible().empty()) GTEST_SKIP() << armed.Unfeasible();
  EXPECT_TRUE(api::UploadFmAllData(C(), dump.string().c_str(), nullptr));
  armed.Disarm();
  EXPECT_EQ(fixtures::ReadFile(dump).size(), TKV9Control::kDumpSize);
  EXPECT_TRUE(armed.Struck() || !armed.MustStrike());
  // The old trace, or a whole one: each line ends with CR LF.
  const auto trace = orvx::testing::FileText(DebugLog());
  if (trace && *trace != "an older trace") {
    EXPECT_TRUE(trace->empty() || trace->ends_with("\r\n"));
  }
  ExpectNoTemporary();
}

INSTANTIATE_TEST_SUITE_P(EveryFault, KeptFileFaultTest, ::testing::ValuesIn(orvx::testing::kEveryFileFault),
                         [](const auto& info) { return orvx::testing::FileFaultName(info.param); });

}  // namespace
}  // namespace online
