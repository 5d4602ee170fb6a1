// The block transport against the simulated register over a real
// pseudo-terminal: the baud search, refusals and resends, queries, the end
// of connection, the debug trace and a line that goes away. Waits are short
// and bracket the rule they test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/transports/lumo_ibus_comm.h"
#include "platform/clock.h"
#include "tests/online/library_fixture.h"

namespace online {
namespace {

using orvx::sim::TBlockFault;
using orvx::sim::TBlockFaultKind;
using orvx::sim::TBlockTraffic;

// The same three values as the first group of the programmer test's waits.
constexpr TBlockBusTiming kShortWaits{120, 40, 50};

uint32_t AccessCode() {
  uint32_t code = 0;
  // A failed read is recorded by EXPECT_TRUE, and 0 is then returned as the code.
  EXPECT_TRUE(ReadBlockAccessCode(code));
  return code;
}

TEST(BlockBus, BlockCountRoundsUp) {
  EXPECT_EQ(TLumoIBusComm::BlockCount(0, 256), 0);
  // Rounds up: 288 bytes need a second 256-byte block, while 512 fits exactly into two.
  EXPECT_EQ(TLumoIBusComm::BlockCount(288, 256), 2);
  EXPECT_EQ(TLumoIBusComm::BlockCount(512, 256), 2);
  EXPECT_EQ(TLumoIBusComm::BlockCount(513, 256), 3);
}

class BlockBusTest : public testing::TLibraryFixture {
 protected:
  void SetUp() override {
    TLibraryFixture::SetUp();
    bus.CommName = PortName();
    bus.RetryInterval = 100;
  }
  void TearDown() override {
    bus.Close();
    TLibraryFixture::TearDown();
  }

  // Filters the register's traffic by command and block number, keeping the order the frames came
  // in.
  std::vector<TBlockTraffic> FramesOf(uint8_t command, uint16_t number) const {
    std::vector<TBlockTraffic> out;
    for (const auto& f : Frames()) {
      if (f.command == command && f.number == number) out.push_back(f);
    }
    return out;
  }
  // The loader awake and connected, ready for download blocks.
  void ConnectToLoader() {
    // Opens only when not already open, so loops that call this once per case keep using one port.
    ASSERT_TRUE(bus.isActive() || bus.Open());
    ASSERT_TRUE(bus.WakeUp());
    ASSERT_TRUE(bus.Connect(AccessCode(), true));
  }

  TLumoIBusComm bus{kShortWaits};
};

TEST_F(BlockBusTest, ConnectTriesTheSpeedsInTurnAndGoesOnAtTheWantedOne) {
  Model([](auto& m) { m.State().block_baud = 38400; });
  bus.SetBaudRate(tbr115200);
  ASSERT_TRUE(bus.Open());
  ASSERT_TRUE(bus.Connect(AccessCode(), false));

  // The search goes 9600, 9600, 19200, 38400, where the register listens, and stops there.
  const auto connects = FramesOf(TLumoIBusComm::kConnectionCommand, TLumoIBusComm::kConnectBlock);
  std::vector<int> speeds;
  for (const auto& f : connects) speeds.push_back(f.speed);
  EXPECT_EQ(speeds, (std::vector<int>{9600, 9600, 19200, 38400}));
  const auto& answered = connects.back();
  EXPECT_EQ(answered.reply, 0x02);
  // Access code 7391 as BCD, least significant pair first; wanted speed; not strict.
  EXPECT_EQ((std::vector<uint8_t>(answered.data.begin(), answered.data.begin() + 4)),
            (std::vector<uint8_t>{0x91, 0x73, 0x00, 0x00}));
  EXPECT_EQ(answered.data[10], tbr115200);
  EXPECT_EQ(answered.data[11], 1);

  ASSERT_TRUE(bus.GetStatus());
  // Once connected, later frames go at the speed asked for with SetBaudRate.
  EXPECT_EQ(Frames().back().speed, 115200);
  EXPECT_EQ(bus.ModeByte(), 1);
  EXPECT_TRUE(bus.ReportCleared());
  EXPECT_TRUE(bus.Flag7());
  // With a Z report due, the next status reply no longer shows the report as cleared.
  Model([](auto& m) { m.State().z_report_due = true; });
  ASSERT_TRUE(bus.GetStatus());
  EXPECT_FALSE(bus.ReportCleared());
}

TEST_F(BlockBusTest, ARefusedConnectionEndsAtOnceWhenStrictAndAfterTwentyResendsOtherwise) {
  TLumoIBusComm quick{{40, 40, 50}};
  quick.CommName = PortName();
  ASSERT_TRUE(quick.Open());
  reg_.AddBlockFault({TBlockFaultKind::kRefuse, TLumoIBusComm::kConnectionCommand, TLumoIBusComm::kConnectBlock,
                      1000});
  // Strict: the first refusal ends the connection attempt after one frame.
  EXPECT_FALSE(quick.Connect(AccessCode(), true));
  EXPECT_EQ(FramesOf(TLumoIBusComm::kConnectionCommand, TLumoIBusComm::kConnectBlock).size(), 1u);
  EXPECT_FALSE(quick.Connect(AccessCode(), false));
  // The one strict send, plus kLastConnectAttempt + 1 sends from the non-strict attempt, which
  // keeps going after refusals.
  const size_t all = 1 + TLumoIBusComm::kLastConnectAttempt + 1;
  EXPECT_EQ(SeenAtLeast(all, [&] { return FramesOf(TLumoIBusComm::kConnectionCommand, 1); }).size(), all);
}

TEST_F(BlockBusTest, SendBlockResendsAfterRefusalsUpToRetryCount) {
  struct Case {
    int retries;
    int refusals;
    bool sent;
  } cases[] = {{0, 0, true}, {0, 1, false}, {2, 2, true}, {2, 3, false}};
  for (const auto& c : cases) {
    ConnectToLoader();
    // Frames pile up over the cases, so each case counts only what it adds.
    const size_t before = FramesOf(TLumoIBusComm::kDownloadCommand, 0).size();
    if (c.refusals > 0) {
      reg_.AddBlockFault({TBlockFaultKind::kRefuse, TLumoIBusComm::kDownloadCommand, 0, c.refusals});
    }
    bus.SetRetryCount(c.retries);
    EXPECT_EQ(bus.StartDownload(0x1234), c.sent) << c.retries << " retries, " << c.refusals << " refusals";
    const auto frames = FramesOf(TLumoIBusComm::kDownloadCommand, 0);
    EXPECT_EQ(frames.size() - before, static_cast<size_t>(std::min(c.refusals, c.retries) + 1));
    // The start value 0x1234 goes low byte first into the first two data bytes.
    EXPECT_EQ(frames.back().data[0], 0x34);
    EXPECT_EQ(frames.back().data[1], 0x12);
  }
}

TEST_F(BlockBusTest, ASilentRegisterGetsRetryCountResendsEachWaitedOutInFull) {
  ConnectToLoader();
  reg_.SetBlockSilent(true);
  bus.RetryInterval = 30;
  const int64_t start = orvx::TickMs();
  EXPECT_FALSE(bus.StartDownload(1));
  const int64_t took = orvx::TickMs() - start;
  // Seven sends, the first plus the resends, each waited out for the full 30 ms before the next.
  EXPECT_EQ(SeenAtLeast(7, [&] { return FramesOf(TLumoIBusComm::kDownloadCommand, 0); }).size(), 7u);
  EXPECT_GE(took, 7 * 30);
  EXPECT_LT(took, 7 * 30 + 1000);
}

TEST_F(BlockBusTest, AQueryWhoseAnswerIsDamagedIsAskedAgain) {
  ASSERT_TRUE(bus.Open());
  ASSERT_TRUE(bus.Connect(AccessCode(), false));
  reg_.AddBlockFault({TBlockFaultKind::kBadChecksum, 0, 0, 1});
  ASSERT_TRUE(bus.GetStatus());
  // The damaged answer makes the status request go out a second time, and the good answer is then
  // used.
  EXPECT_EQ(FramesOf(0, 0).size(), 2u);
  EXPECT_TRUE(bus.Flag7());
  ASSERT_TRUE(bus.Query(0, 1));
  EXPECT_EQ(std::string(bus.Data.begin(), bus.Data.begin() + 9), "STD 02.20");
}

TEST_F(BlockBusTest, DisconnectSucceedsWhenTheRegisterNeverAnswers) {
  ASSERT_TRUE(bus.Open());
  reg_.SetBlockSilent(true);
  // Disconnect reports success even though no answer ever comes.
  EXPECT_TRUE(bus.Disconnect(AccessCode(), 0));
  const auto frames = SeenAtLeast(TLumoIBusComm::kDisconnectSends, [&] {
    return FramesOf(TLumoIBusComm::kConnectionCommand, TLumoIBusComm::kDisconnectBlock);
  });
  EXPECT_EQ(frames.size(), static_cast<size_t>(TLumoIBusComm::kDisconnectSends));
  // The first disconnect frame carries 0 in data byte 4, the value passed as Disconnect's second
  // argument.
  EXPECT_EQ(frames.front().data[4], 0);
}

TEST_F(BlockBusTest, APortThatCannotBeOpenedIsReportedThroughTheLibrarysMessages) {
  setenv("ORVX_COM99", "/nonexistent/tty", 1);
  bus.CommName = "COM99";
  EXPECT_FALSE(bus.Open());
  EXPECT_FALSE(bus.isActive());
  EXPECT_EQ(messages_, (std::vector<std::string>{"Error opening COM99!\r\nplease select other ports."}));
  // Status cannot be fetched on a port that never opened.
  EXPECT_FALSE(bus.GetStatus());
  unsetenv("ORVX_COM99");
}

TEST_F(BlockBusTest, TheDebugTraceIsWrittenOnCloseWithoutTheAccessCode) {
  ASSERT_TRUE(bus.Open());
  ASSERT_TRUE(bus.Connect(AccessCode(), false));
  ASSERT_TRUE(bus.GetStatus());
  bus.Close();
  // Without DebugEnabled no trace file is written at all.
  EXPECT_FALSE(std::filesystem::exists(DebugLog()));

  bus.DebugEnabled = true;
  ASSERT_TRUE(bus.Open());
  ASSERT_TRUE(bus.Connect(AccessCode(), false));
  ASSERT_TRUE(bus.GetStatus());
  bus.Close();
  const std::string log = fixtures::ReadText(DebugLog());
  // The connection request is written as *** instead of its bytes, so the access code never
  // reaches the log; the register's 02 acknowledgement follows.
  EXPECT_EQ(log.rfind(">>>>>>Send data<<<<<<<<\r\n***\r\n\r\n>>>>>>Receive data<<<<<<<<\r\n02 \r\n\r\n", 0), 0u)
      << log.substr(0, 200);
  // The status request and its 301-byte answer, 16 bytes a line.
  EXPECT_NE(log.find(">>>>>>Send data<<<<<<<<\r\n03 80 80 80 "), std::string::npos);
  // Sixteen bytes a line, each followed by a blank.
  EXPECT_NE(log.find("\r\n80 80 80 80 80 80 80 80 80 80 80 80 80 80 80 80 \r\n"), std::string::npos);
  EXPECT_NE(log.find("80 04 \r\n"), std::string::npos);
}

TEST_F(BlockBusTest, ALineThatGoesAwayEndsTheSendAtOnce) {
  ConnectToLoader();
  reg_.AddBlockFault({TBlockFaultKind::kVanish, TLumoIBusComm::kDownloadCommand, 0, 1});
  // Five retries of 2000 ms would take far longer than the limit below, so finishing in time shows
  // the vanished line ends the send.
  bus.RetryInterval = 2000;
  bus.SetRetryCount(5);
  const int64_t start = orvx::TickMs();
  EXPECT_FALSE(bus.StartDownload(1));
  EXPECT_LT(orvx::TickMs() - start, 2000);
  EXPECT_TRUE(reg_.Vanished());
  EXPECT_FALSE(bus.Query(0, 0));
  bus.Close();
  // The device is gone, so the port cannot be opened again.
  EXPECT_FALSE(bus.Open());  // the device is gone
}

}  // namespace
}  // namespace online
