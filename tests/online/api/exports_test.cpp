// The transfer exports on a Controller against the simulated register over a
// real pseudo-terminal: the hand-over of the line and back, the register's
// state, the fiscal-memory dump and uploads, receipts, department and PLU
// tables from files (read back through the desktop program's own link), and
// the firmware download with its baud search. Waits are short.
#include "online/api/exports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/common/callback_slots.h"
#include "online/kv9/table_files.h"
#include "platform/host_locale.h"
#include "sim/text_uploads.h"
#include "tarvex/commands/block_commands.h"
#include "tarvex/link/link.h"
#include "tests/online/kv9/controller_fixture.h"

namespace online {
namespace {

using fixtures::Bytes;
using orvx::sim::TBlockFault;
using orvx::sim::TBlockFaultKind;

// Holds the arguments of each callback call in order: two values from a progress callback, three
// from a transfer callback. SetUp empties it.
std::vector<std::vector<int32_t>> g_calls;
// Progress arrives as (current, total), so {1, 1028} is the first of 1028 steps.
void ONLINE_CALL RecordProgress(int32_t current, int32_t total) {
  g_calls.push_back({current, total});
}
// Transfer reports arrive as (total, current, status).
void ONLINE_CALL RecordTransfer(int32_t total, int32_t current, int32_t status) {
  g_calls.push_back({total, current, status});
}

class ExportsTest : public testing::TControllerFixture {
 protected:
  // The host locale is replaced before the controller opens, so the exports write and read amounts
  // with a decimal point whatever the machine's locale.
  void SetUp() override {
    TControllerFixture::SetUp();
    orvx::OverrideHostLocale(orvx::THostLocale{});  // decimal point
    g_calls.clear();
    ASSERT_TRUE(OpenController());
  }
  void TearDown() override {
    // The exports keep the callbacks they are given, so the slots are emptied and no test starts
    // with another test's callbacks in place.
    CallbackSlots() = {};
    orvx::OverrideHostLocale(std::nullopt);
    TControllerFixture::TearDown();
  }

  std::filesystem::path File(const char* name) const { return program_dir_ / name; }
  std::string FileArg(const char* name) const { return File(name).string(); }
  // Returns only the recorded block frames with this command byte, in the order they were sent.
  std::vector<orvx::sim::TBlockTraffic> FramesOf(uint8_t command) const {
    std::vector<orvx::sim::TBlockTraffic> out;
    for (const auto& f : Frames()) {
      if (f.command == command) out.push_back(f);
    }
    return out;
  }
  // Returns the texts the simulated register produces for this request from its current state,
  // used as the expected content of an uploaded file.
  std::vector<std::string> Streamed(const std::string& request) {
    return Model([&](auto& m) { return orvx::sim::UploadTexts(m.State(), request); });
  }
  static std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) out += t;
    return out;
  }
  // Reads with the desktop program's link, the library's port closed first.
  template <typename F>
  auto ThroughTheProgramsLink(F read) {
    api::Close(C());
    // The desktop link must open with 0, and it is closed again whatever the read did. The read's
    // own result is returned.
    EXPECT_EQ(orvx::OpenLink(kPort), 0);
    auto result = read();
    orvx::CloseLink();
    return result;
  }
};

// The state is a bit set: an open journal adds 1 and fiscal mode adds 2, so both give 3 and
// neither gives 0. The port stays active after each query.
TEST_F(ExportsTest, StateBitsComeFromTheStatusBlock) {
  struct Case {
    bool fiscal, journal_open;
    int32_t state;
  } cases[] = {{false, true, 1}, {true, false, 2}, {true, true, 3}, {false, false, 0}};
  for (const auto& c : cases) {
    Model([&](auto& m) {
      m.State().fiscal = c.fiscal;
      m.State().journal_open = c.journal_open;
    });
    EXPECT_EQ(api::GetECRState(C()), c.state) << c.fiscal << c.journal_open;
    EXPECT_TRUE(api::Active(C()));
  }
  // Connected at 115200 bit/s whatever __Config said, and disconnected.
  const auto connection = FramesOf(TLumoIBusComm::kConnectionCommand);
  // There are at least two frames: the connect frame and the disconnect frame.
  ASSERT_GE(connection.size(), 2u);
  EXPECT_EQ(connection.front().data[10], tbr115200);
  EXPECT_EQ(connection.back().number, TLumoIBusComm::kDisconnectBlock);
  EXPECT_EQ(Frames()[1].speed, 115200);
}

// A register that does not answer gives state 0 and leaves the port open. Only a closed port gives
// -1, and that answer sends no frame at all.
TEST_F(ExportsTest, AnUnreachableRegisterHasStateZeroAndAClosedPortMinusOne) {
  reg_.SetBlockSilent(true);
  EXPECT_EQ(api::GetECRState(C()), 0);
  EXPECT_TRUE(api::Active(C()));
  api::Close(C());
  const size_t frames = Frames().size();
  EXPECT_EQ(api::GetECRState(C()), -1);
  EXPECT_FALSE(api::Active(C()));
  EXPECT_EQ(Frames().size(), frames);
}

// With the port closed, these exports fail at once: no frame, no text request, no file, and the
// port stays closed.
TEST_F(ExportsTest, ExportsThatNeedThePortDoNothingWithoutIt) {
  api::Close(C());
  const std::string file = FileArg("upload.txt");
  EXPECT_FALSE(api::UploadFmAllData(C(), file.c_str(), RecordProgress));
  EXPECT_FALSE(api::UploadFmDataByZCount(C(), file.c_str(), "0001", "0002", RecordProgress));
  EXPECT_FALSE(api::ReadRcptbyAllDate(C(), file.c_str(), RecordProgress));
  EXPECT_FALSE(api::Testcommunication(C()));
  EXPECT_EQ(CallbackSlots().Progress, nullptr);  // not even the callback was taken
  EXPECT_FALSE(api::Active(C()));
  EXPECT_TRUE(Frames().empty());
  EXPECT_TRUE(reg_.TextRequests().empty());
  EXPECT_FALSE(std::filesystem::exists(File("upload.txt")));
}

// A department line is tab-separated: name, a number, a price and an amount. The empty line is
// skipped, and an amount of "0" comes back as "0.00". These exports return 0 on success.
TEST_F(ExportsTest, DepartmentsGoToTheRegisterAndComeBackAsLines) {
  fixtures::WriteFile(File("dep.txt"),
                      fixtures::ToBytes("Food 2\t2\t1.50\t0\r\n\r\nDrinks\t1\t0.89\t10.00\r\n"));
  ASSERT_EQ(api::DownLoadDepartment(C(), FileArg("dep.txt").c_str()), 0);
  EXPECT_TRUE(api::Active(C()));
  ASSERT_EQ(api::UploadDepartment(C(), FileArg("back.txt").c_str()), 0);
  EXPECT_EQ(fixtures::ReadText(File("back.txt")), "Food 2\t2\t1.50\t0.00\r\nDrinks\t1\t0.89\t10.00\r\n");

  // The desktop program reads the same table through its own link.
  std::string text = "0" + std::string(320, ' ');
  // The read fills the 321-character buffer from its start in 40-character slots.
  ASSERT_EQ(ThroughTheProgramsLink([&] { return orvx::TransferDepartments(text.data()); }), 0);
  // Each slot holds the name padded to 18 characters, two digits, then two 10-digit fields in
  // hundredths: 1.50 becomes 0000000150 and 10.00 becomes 0000001000.
  EXPECT_EQ(text.substr(0, 40), "Food 2" + std::string(12, ' ') + "20" + "0000000150" + "0000000000");
  EXPECT_EQ(text.substr(40, 40), "Drinks" + std::string(12, ' ') + "10" + "0000000089" + "0000001000");
  EXPECT_EQ(text.substr(80, 40), std::string(40, ' '));  // the sender's filler left empty slots
}

// An upload on a closed port opens the port itself and leaves it open. The register's first
// default department comes back.
TEST_F(ExportsTest, DepartmentTransfersRunOnAClosedPortAndLeaveItOpen) {
  api::Close(C());
  ASSERT_EQ(api::UploadDepartment(C(), FileArg("dep.txt").c_str()), 0);
  EXPECT_TRUE(api::Active(C()));
  // The register pads its names with blanks; they come as they are.
  EXPECT_EQ(fixtures::ReadText(File("dep.txt")).substr(0, 32), "ODDELENIE 1       \t1\t0.00\t0.00\r\n");

  // A missing file fails before the port is touched.
  const size_t frames = Frames().size();
  // A missing or null file name gives -1.
  EXPECT_EQ(api::DownLoadDepartment(C(), FileArg("missing.txt").c_str()), -1);
  EXPECT_EQ(api::DownLoadDepartment(C(), nullptr), -1);
  EXPECT_TRUE(api::Active(C()));
  EXPECT_EQ(Frames().size(), frames);
}

// A table download that stops before the first block, and what it says.
struct TRefusal {
  const char* legend;
  std::string file_text;
  TBlockFault fault;  // none when times is 0
  bool z_report_due;
  // The messages the fixture must have collected, in order. The list is empty for rows that fail
  // on the file's own content.
  std::vector<std::string> messages;
};

// Names the row by its legend in test output instead of by its bytes.
void PrintTo(const TRefusal& r, std::ostream* os) { *os << r.legend; }

class TableRefusalTest : public ExportsTest, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(TableRefusalTest, NothingIsSentAndThePortComesBack) {
  const TRefusal& c = GetParam();
  fixtures::WriteFile(File("dep.txt"), fixtures::ToBytes(c.file_text));
  // Rows that need no fault leave times at 0 and add none.
  if (c.fault.times > 0) reg_.AddBlockFault(c.fault);
  C().BlockBus.RetryInterval = 50;  // a refused query is waited out like silence
  Model([&](auto& m) { m.State().z_report_due = c.z_report_due; });
  // Every refusal returns -1 and sends no department block. The last two rows show no message.
  EXPECT_EQ(api::DownLoadDepartment(C(), FileArg("dep.txt").c_str()), -1);
  EXPECT_EQ(messages_, c.messages);
  EXPECT_TRUE(FramesOf(TKV9Control::kDepartmentBlock).empty());
  EXPECT_TRUE(api::Active(C()));
}

INSTANTIATE_TEST_SUITE_P(
    Departments, TableRefusalTest,
    ::testing::Values(
        TRefusal{
            "refused connection",
            "Food\t1\t1.00\t0\r\n",
            {TBlockFaultKind::kRefuse, TLumoIBusComm::kConnectionCommand, TLumoIBusComm::kConnectBlock, 1000},
            false,
            {"Connection Fail!"}},
        TRefusal{"no status",
                 "Food\t1\t1.00\t0\r\n",
                 {TBlockFaultKind::kRefuse, 0, 0, 1000},
                 false,
                 {"Upload ECR status Fail!"}},
        TRefusal{"report due",
                 "Food\t1\t1.00\t0\r\n",
                 {TBlockFaultKind::kRefuse, 0, 0, 0},
                 true,
                 {"ECR report don't clear!"}},
        TRefusal{
            "amount not a number", "Food\t1\tcheap\t0\r\n", {TBlockFaultKind::kRefuse, 0, 0, 0}, false, {}},
        TRefusal{"no record", "  \r\n", {TBlockFaultKind::kRefuse, 0, 0, 0}, false, {}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the spaces in the legend
      // become underscores, as in refused_connection.
      std::string name = info.param.legend;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

// Nine PLU lines, each tab-separated: a number, a code, a name, a price and two further fields.
TEST_F(ExportsTest, PluTablesGoBlockByBlockAndReadBackThroughTheProgramsLink) {
  std::string text;
  for (int i = 1; i <= 9; ++i) {
    text += std::to_string(i) + "\t400638133393" + std::to_string(i) + "\tITEM " + std::to_string(i) + "\t" +
            std::to_string(i) + ".25\t2\t1.5\r\n";
  }
  fixtures::WriteFile(File("plu.txt"), fixtures::ToBytes(text));
  ASSERT_EQ(api::DownLoadPLU(C(), FileArg("plu.txt").c_str(), RecordTransfer), 0);
  // Two blocks are reported, as (total 2, current n, status 1). A block's eight slots hold the
  // first eight PLUs, so the ninth goes into the second block.
  EXPECT_EQ(g_calls, (std::vector<std::vector<int32_t>>{{2, 1, 1}, {2, 2, 1}}));
  Bytes records;
  // Builds with a decimal point the same records the library is expected to keep.
  ASSERT_TRUE(table_files::PluRecords(text, '.', records));
  EXPECT_EQ(fixtures::ReadFile(File("plu.hex")), records);  // kept beside the program

  // Five characters followed by eight 51-character slots. The block read back starts with PLU 9,
  // the one that spilled into the second block.
  std::string block = "00001" + std::string(8 * 51, ' ');
  ASSERT_EQ(ThroughTheProgramsLink([&] { return orvx::TransferPluBlock(block.data()); }), 0);
  // PLU 9, then the filler of the last block: empty slots.
  EXPECT_EQ(block.substr(5, 51), "04006381333939ITEM 9          000000092520000001500");
  EXPECT_EQ(block.substr(56, 51), std::string(51, ' '));
}

// The full dump arrives in 1028 steps, each reported to the callback, from {1, 1028} to {1028,
// 1028}.
TEST_F(ExportsTest, TheFiscalMemoryDumpIsSavedWholeWithProgressAndConverts) {
  ASSERT_TRUE(api::UploadFmAllData(C(), FileArg("fm.bin").c_str(), RecordProgress));
  const Bytes dump = fixtures::ReadFile(File("fm.bin"));
  ASSERT_EQ(dump.size(), TKV9Control::kDumpSize);
  EXPECT_EQ(dump[7], 0x35);  // the status block first
  ASSERT_EQ(g_calls.size(), 1028u);
  EXPECT_EQ(g_calls.front(), (std::vector<int32_t>{1, 1028}));
  EXPECT_EQ(g_calls.back(), (std::vector<int32_t>{1028, 1028}));
  EXPECT_TRUE(api::Active(C()));
  // The block transport's trace, the access code left out.
  const std::string debug = fixtures::ReadText(DebugLog());
  EXPECT_NE(debug.find(">>>>>>Send data<<<<<<<<\r\n***\r\n"), std::string::npos);

  // The saved dump is accepted by ConverFmData, and its listing holds the lines checked below.
  ASSERT_TRUE(api::ConverFmData(C(), FileArg("fm.bin").c_str(), FileArg("fm.txt").c_str()));
  const std::string listing = fixtures::ReadText(File("fm.txt"));
  EXPECT_NE(listing.find("BF:1-2\r\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("BF:3-4\r\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("DI:2\r\n"), std::string::npos) << listing;
}

// With this fault added, the dump stops after step 500 of 1028, and the file keeps the older dump
// instead of a partial one.
TEST_F(ExportsTest, ADumpThatBreaksOffLeavesTheFileAlone) {
  fixtures::WriteFile(File("fm.bin"), fixtures::ToBytes("an older dump"));
  reg_.AddBlockFault(
      {TBlockFaultKind::kDrop, TKV9Control::kMemoryQuery, TKV9Control::kMemoryQueryBlock, 1000, 500});
  // Short retries keep the failing dump quick.
  C().BlockBus.RetryInterval = 30;
  EXPECT_FALSE(api::UploadFmAllData(C(), FileArg("fm.bin").c_str(), RecordProgress));
  EXPECT_EQ(fixtures::ReadText(File("fm.bin")), "an older dump");
  EXPECT_EQ(g_calls.back(), (std::vector<int32_t>{500, 1028}));
  EXPECT_TRUE(api::Active(C()));
}

// Each Z bound needs 4 characters; only the first 4 are used, and each is written as 6 digits, so
// "000100" and "0002xx" still give Z000001000002. A date range sends F followed by both
// 6-character dates. A short or missing bound sends nothing, returns false and creates no file.
TEST_F(ExportsTest, FiscalMemoryUploadsAskForTheirRange) {
  struct Case {
    const char* legend;
    bool by_date;
    const char* from;
    const char* to;
    std::string request;  // empty: nothing may be sent
  } cases[] = {
      {"by Z", false, "0001", "0002", "Z000001000002"},
      {"by Z, longer texts cut", false, "000100", "0002xx", "Z000001000002"},
      {"by date", true, "000101", "991231", "F000101991231"},
      {"short Z", false, "001", "0002", ""},
      {"short date", true, "000101", nullptr, ""},
  };
  for (const auto& c : cases) {
    const std::string file = FileArg("fm.txt");
    std::filesystem::remove(File("fm.txt"));
    const size_t before = reg_.TextRequests().size();
    const bool ok = c.by_date ? api::UploadFmDataByDate(C(), file.c_str(), c.from, c.to, RecordProgress)
                              : api::UploadFmDataByZCount(C(), file.c_str(), c.from, c.to, RecordProgress);
    EXPECT_EQ(ok, !c.request.empty()) << c.legend;
    EXPECT_TRUE(api::Active(C())) << c.legend;
    const auto requests = reg_.TextRequests();
    if (c.request.empty()) {
      EXPECT_EQ(requests.size(), before) << c.legend;
      EXPECT_FALSE(std::filesystem::exists(File("fm.txt"))) << c.legend;
      continue;
    }
    ASSERT_EQ(requests.size(), before + 1) << c.legend;
    EXPECT_EQ(requests.back(), c.request) << c.legend;
    const auto texts = Streamed(c.request);
    EXPECT_EQ(texts.size(), 2u) << c.legend;  // the two Z reports
    EXPECT_EQ(fixtures::ReadText(File("fm.txt")), Joined(texts)) << c.legend;
  }
  EXPECT_EQ(g_calls.back(), (std::vector<int32_t>{4096, 4096}));
}

// Every reading sends QORA first, then its selector. The file is replaced by QORA's texts followed
// by the selected documents. Each bound is padded to 8 digits: "10001" becomes 00010001, and a
// null or "0" start becomes 00000000. The Ex forms append the limit, so a limit of 2 gives
// S00010001000299992.
TEST_F(ExportsTest, ReceiptsFollowTheOpeningRequestIntoTheFile) {
  struct Case {
    const char* legend;
    bool (*read)(TKV9Control&, const char*);
    std::string selector;
    size_t documents;
  } cases[] = {
      {"by number",
       [](TKV9Control& c, const char* f) {
         return api::ReadRcptbyNO(c, "10001", "00029999", f, RecordProgress);
       },
       "R0001000100029999", 6},
      {"by number, at most 2",
       [](TKV9Control& c, const char* f) {
         return api::ReadRcptbyNOEx(c, "10001", "29999", f, RecordProgress, 2);
       },
       "S00010001000299992", 2},
      {"by date",
       [](TKV9Control& c, const char* f) {
         return api::ReadRcptbyZDate(c, "0", "20991231", f, RecordProgress);
       },
       "A0000000020991231", 6},
      {"by date, at most 4",
       [](TKV9Control& c, const char* f) {
         return api::ReadRcptbyZDateEx(c, nullptr, "20991231", f, RecordProgress, 4);
       },
       "D00000000209912314", 4},
      {"all", [](TKV9Control& c, const char* f) { return api::ReadRcptbyAllDate(c, f, RecordProgress); },
       "ERASE", 6},
  };
  for (const auto& c : cases) {
    fixtures::WriteFile(File("rcpt.txt"), fixtures::ToBytes("an older reading"));
    const size_t before = reg_.TextRequests().size();
    ASSERT_TRUE(c.read(C(), FileArg("rcpt.txt").c_str())) << c.legend;
    const auto requests = reg_.TextRequests();
    ASSERT_EQ(requests.size(), before + 2) << c.legend;
    EXPECT_EQ(requests[before], "QORA") << c.legend;
    EXPECT_EQ(requests[before + 1], c.selector) << c.legend;
    const auto documents = Streamed(c.selector);
    EXPECT_EQ(documents.size(), c.documents) << c.legend;
    EXPECT_EQ(fixtures::ReadText(File("rcpt.txt")), Joined(Streamed("QORA")) + Joined(documents)) << c.legend;
    EXPECT_TRUE(api::Active(C())) << c.legend;
  }
}

// The register's loader is set to 38400 bit/s, and the image is its boot area followed by 512 more
// bytes.
TEST_F(ExportsTest, FirmwareGoesInThroughTheExportWithTheBaudSearch) {
  Model([](auto& m) { m.State().loader.baud = 38400; });
  const std::string boot = Model([](auto& m) { return m.State().loader.boot_area; });
  Bytes image(boot.begin(), boot.end());
  for (size_t i = 0; i < 2 * 256; ++i) image.push_back(static_cast<uint8_t>(i * 7));
  fixtures::WriteFile(File("fw.bin"), image);
  api::Close(C());  // the export runs on a closed port as well
  // 0 means success here. The two data blocks are reported with status 2, then the last block once
  // more with status 1.
  ASSERT_EQ(api::DownLoadProgram(C(), FileArg("fw.bin").c_str(), RecordTransfer), 0);
  EXPECT_EQ(g_calls, (std::vector<std::vector<int32_t>>{{2, 1, 2}, {2, 2, 2}, {2, 2, 1}}));
  const std::string kept = Model([](auto& m) { return m.State().loader.image; });
  EXPECT_EQ(Bytes(kept.begin(), kept.end()), image);
  std::vector<int> speeds;
  for (const auto& f : FramesOf(TLumoIBusComm::kConnectionCommand)) speeds.push_back(f.speed);
  // The search tries 9600 twice, then climbs until it reaches the loader's 38400.
  EXPECT_EQ(speeds, (std::vector<int>{9600, 9600, 19200, 38400}));
  EXPECT_TRUE(api::Active(C()));

  // A missing image returns 1, with a final report of {0, 0, 0}.
  EXPECT_EQ(api::DownLoadProgram(C(), FileArg("missing.bin").c_str(), RecordTransfer), 1);
  EXPECT_EQ(g_calls.back(), (std::vector<int32_t>{0, 0, 0}));
}

// The library's own files (tmp.sg, plu.hex and DEBUG.LOG) go under XDG_DATA_HOME/orvx, and the
// missing program directory is not created.
TEST_F(ExportsTest, FilesKeptBesideAnInstalledProgramGoToTheUsersDataDirectory) {
  // A program directory nobody may write to (it does not exist: permissions
  // would not stop the root user the tests may run as).
  setenv("ORVX_PROGRAM_DIR", (program_dir_ / "gone" / "bin").c_str(), 1);
  setenv("XDG_DATA_HOME", (program_dir_ / "data").c_str(), 1);
  const auto data = program_dir_ / "data" / "orvx";
  fixtures::WriteFile(File("plu.txt"), fixtures::ToBytes("1\t123\tBREAD\t1.20\r\n"));
  EXPECT_EQ(api::DownLoadPLU(C(), FileArg("plu.txt").c_str(), nullptr), 0);
  api::Close(C());
  EXPECT_EQ(C().BlockFileName(), data / "tmp.sg");
  // The fixture's program directory is restored before the checks below.
  setenv("ORVX_PROGRAM_DIR", program_dir_.path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(std::filesystem::exists(data / "plu.hex"));
  EXPECT_TRUE(std::filesystem::exists(data / "DEBUG.LOG"));
  EXPECT_FALSE(std::filesystem::exists(program_dir_ / "gone"));
}

// The connection test sends exactly one connection frame and leaves the port open.
TEST_F(ExportsTest, TheLoaderConnectionIsTested) {
  EXPECT_TRUE(api::Testcommunication(C()));
  EXPECT_TRUE(api::Active(C()));
  const auto connection = FramesOf(TLumoIBusComm::kConnectionCommand);
  ASSERT_EQ(connection.size(), 1u);
  EXPECT_EQ(connection[0].data[11], 0);  // strict
}

}  // namespace
}  // namespace online
