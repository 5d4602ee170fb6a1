// The firmware programmer against the simulated register's loader over a
// real pseudo-terminal: the reports of a download, the image the loader
// keeps, the checks of the image file, refusals, restarts, silence and a
// line that goes away. The loader listens at 38400 unless a test says
// otherwise, so every download runs the baud search. Waits are short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/common/callback_slots.h"
#include "online/programmer/u_programme.h"
#include "platform/clock.h"
#include "tests/online/library_fixture.h"

namespace online {
namespace {

using orvx::sim::TBlockFault;
using orvx::sim::TBlockFaultKind;

// The first braced group holds the same three values as the block transport test's own waits; the
// test with a silent loader builds a programmer with a smaller first pair instead of this one.
constexpr TProgrammerTiming kShortWaits{{120, 40, 50}, 300, 10};

// One status event as the tests compare it, in the order message, TotalNo, Status, CurNo; the
// defaulted equality lets EXPECT_EQ compare whole vectors of reports.
struct TReport {
  std::string message;
  int32_t total, status, current;
  bool operator==(const TReport&) const = default;
};

// Lets gtest print a mismatching report as {"message", total, status, current}.
std::ostream& operator<<(std::ostream& os, const TReport& r) {
  return os << "{\"" << r.message << "\", " << r.total << ", " << r.status << ", " << r.current << "}";
}

// A global because the transfer slot takes a plain function with no context to carry a pointer to
// the test; each entry is {total, current, status}, the order RecordTransfer receives them in,
// which differs from TReport's order.
std::vector<std::vector<int32_t>> g_transfers;

void ONLINE_CALL RecordTransfer(int32_t total, int32_t current, int32_t status) {
  g_transfers.push_back({total, current, status});
}

class ProgrammerTest : public testing::TLibraryFixture {
 protected:
  // The loader's speed is set before Configure so that every download in this suite has to search:
  // connections go at 9600, 9600 and 19200 unanswered before 38400 is accepted.
  void SetUp() override {
    TLibraryFixture::SetUp();
    Model([](auto& m) { m.State().loader.baud = 38400; });
    Configure(programmer);
  }
  void TearDown() override {
    // Closes the programmer's port before the register fixture is torn down.
    programmer.Close();
    TLibraryFixture::TearDown();
  }

  // Set up as the firmware export sets it up.
  void Configure(TUProgramme& p) {
    p.CommName = PortName();
    p.BaudRate = tbr115200;
    p.ComMode = cmCOM;
    // With Retrycount 5 a block is sent at most six times per attempt, which is why the restart
    // test needs six refusals to fail the first attempt.
    p.RetryInterval = 500;
    p.Retrycount = 5;
    p.FileName = Image();
    // Zeroed so that SentBlocks and TotalBlocks reflect only the run the test starts.
    p.SentBlocks = p.TotalBlocks = 0;
    // Every status event is appended in arrival order, so tests compare the whole sequence of
    // reports.
    p.Onstatusevent = [this](TUProgramme&, const TUProgrammeEventAge& e) {
      reports.push_back({e.Message, e.TotalNo, e.Status, e.CurNo});
    };
  }
  std::filesystem::path Image() const { return program_dir_ / "firmware.bin"; }

  // An image for the simulated loader: its boot area, then `pages` pages of
  // varied bytes, the start value 0xBEEF four bytes before the end.
  fixtures::Bytes WriteImage(size_t pages) {
    // The tests expect this boot area to be 4096 bytes, as the 4096 + 256 totals for a one-page
    // image and the refusal of a 4096-byte file show.
    const std::string boot = Model([](auto& m) { return m.State().loader.boot_area; });
    fixtures::Bytes image(boot.begin(), boot.end());
    // Byte i is i * 31 + i / 256 cut to eight bits, so pages differ from each other: i = 256 gives
    // 7937, which is 1, and i = 512 gives 15874, which is 2.
    for (size_t i = 0; i < pages * 256; ++i) image.push_back(static_cast<uint8_t>(i * 31 + i / 256));
    // Only when pages were added, so an image of the boot area alone keeps its bytes; 0xEF then
    // 0xBE stores 0xBEEF low byte first, the start value the loader is expected to report.
    if (pages > 0) {
      image[image.size() - 4] = 0xEF;
      image[image.size() - 3] = 0xBE;
    }
    // Written to the file the programmer reads and also returned, so tests can compare it with the
    // image the loader kept.
    fixtures::WriteFile(Image(), image);
    return image;
  }
  // Open and run, as the firmware export does.
  void Download() {
    programmer.Open();
    // Run returns once the download has ended, so the reports can be checked straight after it.
    programmer.Run();
  }
  std::vector<uint16_t> DownloadBlocksHeard() const {
    std::vector<uint16_t> out;
    for (const auto& f : Frames()) {
      // Only frames the register actually heard count, so a frame lost on the line does not show
      // up as a download block.
      if (f.heard && f.command == TLumoIBusComm::kDownloadCommand) out.push_back(f.number);
    }
    return out;
  }
  int ConnectsAccepted() const {
    int n = 0;
    // A connection frame answered with 0x02 is an accepted connection, the same reply the block
    // transport test checks on its answered connect.
    for (const auto& f : Frames()) n += f.command == TLumoIBusComm::kConnectionCommand && f.reply == 0x02;
    return n;
  }
  orvx::sim::TFirmwareLoader Loader() {
    return Model([](auto& m) { return m.State().loader; });
  }

  TUProgramme programmer{kShortWaits};
  std::vector<TReport> reports;
};

TEST_F(ProgrammerTest, DownloadsEveryPageAfterTheBaudSearchAndReportsEachStep) {
  const auto image = WriteImage(3);
  Download();
  // Status 2 marks each page sent, with CurNo counting pages from 1; status 1 marks completion,
  // with CurNo left at the last page.
  EXPECT_EQ(reports, (std::vector<TReport>{{"Download Program... ", 3, 2, 1},
                                           {"Download Program... ", 3, 2, 2},
                                           {"Download Program... ", 3, 2, 3},
                                           {"Download Program complete", 3, 1, 3}}));
  const auto loader = Loader();
  EXPECT_EQ(loader.downloads, 1);
  EXPECT_EQ(fixtures::Bytes(loader.image.begin(), loader.image.end()), image);
  EXPECT_EQ(loader.start_value, 0xBEEF);
  EXPECT_EQ(programmer.SentBlocks, 3);
  EXPECT_EQ(programmer.TotalBlocks, 3);
  // Start value, the pages-follow marker, pages by their place, the checksum.
  EXPECT_EQ(DownloadBlocksHeard(), (std::vector<uint16_t>{0, 0, 16, 17, 18, 1}));
  std::vector<int> connect_speeds;
  for (const auto& f : Frames()) {
    if (f.command == TLumoIBusComm::kConnectionCommand) connect_speeds.push_back(f.speed);
  }
  EXPECT_EQ(connect_speeds, (std::vector<int>{9600, 9600, 19200, 38400}));
  // Once connected, the transport switches to the wanted 115200 from BaudRate for everything that
  // follows.
  EXPECT_EQ(Frames().back().speed, 115200);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ProgrammerTest, ReportsReachTheTransferCallbackAsTheExportBindsThem) {
  WriteImage(2);
  g_transfers.clear();
  // As the export binds it: the status handler forwards through ReportTransfer, which reaches
  // whatever function is in the Transfer slot.
  CallbackSlots().Transfer = RecordTransfer;
  programmer.Onstatusevent = [](TUProgramme&, const TUProgrammeEventAge& e) {
    ReportTransfer(e.TotalNo, e.CurNo, e.Status);
  };
  Download();
  // Cleared before the checks so that no later test calls into this one's recorder.
  CallbackSlots().Transfer = nullptr;
  // The completion report arrives as {2, 2, 1}: total 2, current page 2, status 1.
  EXPECT_EQ(g_transfers, (std::vector<std::vector<int32_t>>{{2, 1, 2}, {2, 2, 2}, {2, 2, 1}}));
}

TEST_F(ProgrammerTest, AnUnfitImageFileIsReportedAndNothingIsSent) {
  struct Case {
    const char* legend;
    size_t size;  // bytes written; 0 writes no file at all
    TReport report;
  } cases[] = {
      {"no such file", 0, {"Not a valid file!", 0, 0, 0}},
      {"not a multiple of 256", 1000, {"Not a valid file!", 1000, 0, 0}},
      {"shorter than the header", 2048, {"Not a valid file!", 2048, 0, 0}},
      {"the header alone, no page", 4096, {"Not a valid file!", 4096, 0, 0}},
  };
  for (const auto& c : cases) {
    // Removed on every pass so that the size-0 case really finds no file.
    std::filesystem::remove(Image());
    if (c.size > 0) fixtures::WriteFile(Image(), fixtures::Bytes(c.size, 0x11));
    reports.clear();
    Download();
    // Before any page is counted, the report's total holds the file's length in bytes, 0 when
    // there is no file.
    EXPECT_EQ(reports, std::vector<TReport>{c.report}) << c.legend;
  }
  // Checked after all four cases: none of them put a single frame on the line.
  EXPECT_TRUE(Frames().empty());
}

TEST_F(ProgrammerTest, ARefusedConnectionEndsTheDownloadAtOnce) {
  WriteImage(1);
  reg_.AddBlockFault({TBlockFaultKind::kRefuse, TLumoIBusComm::kConnectionCommand, TLumoIBusComm::kConnectBlock,
                      100});
  Download();
  // The total is again the image's byte length, 4096 + 256 for one page, because the refusal comes
  // before pages are counted.
  EXPECT_EQ(reports, (std::vector<TReport>{{"Connection fail", 4096 + 256, 0, 0}}));
  // Three unanswered connects at 9600, 9600 and 19200, then the refused one at 38400; a refusal
  // stops the search rather than trying further.
  EXPECT_EQ(Frames().size(), 4u);  // the search up to 38400, refused there
  EXPECT_TRUE(DownloadBlocksHeard().empty());
}

TEST_F(ProgrammerTest, ASilentLoaderFailsTheConnection) {
  TUProgramme quick{{{30, 30, 50}, 300, 10}};
  Configure(quick);
  WriteImage(1);
  reg_.SetBlockSilent(true);
  quick.Open();
  quick.Run();
  // Closed here because this programmer is not the one TearDown closes.
  quick.Close();
  EXPECT_EQ(reports, (std::vector<TReport>{{"Connection fail", 4096 + 256, 0, 0}}));
  const size_t all = TLumoIBusComm::kLastConnectAttempt + 1;
  // Every connect attempt up to kLastConnectAttempt goes out, and the last may still be arriving
  // at the register's thread when Run returns.
  EXPECT_EQ(SeenAtLeast(all, [&] { return Frames(); }).size(), all);
}

TEST_F(ProgrammerTest, ARefusedPageIsSentAgain) {
  const auto image = WriteImage(3);
  reg_.AddBlockFault({TBlockFaultKind::kRefuse, TLumoIBusComm::kDownloadCommand, 17, 2});
  Download();
  EXPECT_EQ(reports.back(), (TReport{"Download Program complete", 3, 1, 3}));
  // Two refusals make block 17 heard three times; the loader still ends up with the whole image.
  EXPECT_EQ(DownloadBlocksHeard(), (std::vector<uint16_t>{0, 0, 16, 17, 17, 17, 18, 1}));
  EXPECT_EQ(Loader().image, std::string(image.begin(), image.end()));
}

TEST_F(ProgrammerTest, AFailedFirstPageStartsOverFromTheWakeUpAtMostThreeTimes) {
  // At 9600 the first connect is accepted, so each accepted connection counted below marks one
  // attempt from the wake-up.
  Model([](auto& m) { m.State().loader.baud = 9600; });
  const auto image = WriteImage(2);
  // Six refusals use up the first attempt's five resends.
  reg_.AddBlockFault({TBlockFaultKind::kRefuse, TLumoIBusComm::kDownloadCommand, 16, 6});
  Download();
  EXPECT_EQ(reports.back(), (TReport{"Download Program complete", 2, 1, 2}));
  // The first attempt sends page 16 six times, all refused; the restart connects again and the
  // sixth refusal is used up, so page 16 gets through with two connections in all.
  EXPECT_EQ(ConnectsAccepted(), 2);
  EXPECT_EQ(Loader().image, std::string(image.begin(), image.end()));

  reports.clear();
  reg_.AddBlockFault({TBlockFaultKind::kRefuse, TLumoIBusComm::kDownloadCommand, 16, 1000});
  Download();
  EXPECT_EQ(reports.back(), (TReport{"Download Program fail", 2, 0, 1}));
  // Counts accumulate across both runs: the two above, plus this run's first attempt and
  // kMaxRestarts restarts before it gives up.
  EXPECT_EQ(ConnectsAccepted(), 2 + 1 + TUProgramme::kMaxRestarts);
  // Still 1 from the first run; the failed run adds no completed download.
  EXPECT_EQ(Loader().downloads, 1);
}

TEST_F(ProgrammerTest, ALaterPageThatFailsEndsTheDownload) {
  WriteImage(3);
  reg_.AddBlockFault({TBlockFaultKind::kRefuse, TLumoIBusComm::kDownloadCommand, 18, 1000});
  Download();
  EXPECT_EQ(reports.back(), (TReport{"Download Program fail", 3, 0, 3}));
  // Pages 16 and 17 were sent; block 18, the third page, is refused until retries run out, which
  // the fail report shows as CurNo 3.
  EXPECT_EQ(programmer.SentBlocks, 2);
  EXPECT_EQ(Loader().downloads, 0);
}

TEST_F(ProgrammerTest, AnImageWhoseChecksumTheLoaderRejectsEndsInDisconnectFail) {
  auto image = WriteImage(2);
  // Flipping a boot-area byte keeps the file's size valid, so every page is sent and only the
  // loader's check at the end fails.
  image[10] ^= 0xFF;  // a header that is not the loader's own
  fixtures::WriteFile(Image(), image);
  Download();
  // This failure reports CurNo 0, unlike a page failure, which reports the page reached.
  EXPECT_EQ(reports.back(), (TReport{"Disconnect fail", 2, 0, 0}));
  EXPECT_EQ(programmer.SentBlocks, programmer.TotalBlocks);
  EXPECT_EQ(Loader().downloads, 0);
}

TEST_F(ProgrammerTest, ALineThatGoesAwayMidDownloadEndsItWithinTheWait) {
  WriteImage(4);
  reg_.AddBlockFault({TBlockFaultKind::kVanish, TLumoIBusComm::kDownloadCommand, 18, 1});
  const int64_t start = orvx::TickMs();
  Download();
  // Ends well before the retries and waits a silent line would take, since the line vanishing
  // stops the download.
  EXPECT_LT(orvx::TickMs() - start, 2000);
  EXPECT_EQ(reports.back(), (TReport{"Download Program fail", 4, 0, 3}));
}

TEST_F(ProgrammerTest, APortThatCannotBeOpenedIsReportedByNameWithoutABlank) {
  // Points the name COM98 at a path that does not exist, so opening that port fails.
  setenv("ORVX_COM98", "/nonexistent/tty", 1);
  programmer.CommName = "COM98";
  WriteImage(1);
  Download();
  unsetenv("ORVX_COM98");
  EXPECT_FALSE(programmer.Active());
  EXPECT_EQ(messages_, (std::vector<std::string>{"Error opening COM98!\r\nplease select other ports."}));
  // The failed-open report has no blank between the port's name and "fail!", unlike the library
  // message.
  EXPECT_EQ(reports, (std::vector<TReport>{{"Open COM98fail!", 0, 0, 0}}));
}

TEST_F(ProgrammerTest, TheConnectionTestAsksTheRegisterOnce) {
  programmer.BaudRate = tbr9600;
  programmer.Open();
  EXPECT_TRUE(programmer.Test());
  EXPECT_EQ(ConnectsAccepted(), 1);
  // A single connect frame and no end-of-connection frame: Test leaves the connection as it is.
  EXPECT_EQ(Frames().size(), 1u);  // no end of connection follows

  reg_.AddBlockFault({TBlockFaultKind::kRefuse, TLumoIBusComm::kConnectionCommand, TLumoIBusComm::kConnectBlock,
                      1});
  EXPECT_FALSE(programmer.Test());
  // A refused test also leaves the transport inactive.
  EXPECT_FALSE(programmer.Transport().isActive());
}

}  // namespace
}  // namespace online
