// The event pump over a real pseudo-terminal: bytes, sends, timers and a
// line that goes away reach their handlers on the calling thread, and a wait
// ends when something happens rather than when its limit passes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/pseudo_terminal.h"
#include "platform/serial_port.h"

namespace orvx {
namespace {

class EventPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.Create()) << peer.LastError();
    ASSERT_EQ(port.Open(peer.DevicePath(), {}), PortStatus::kOk) << port.LastError();
    watch = pump.WatchPort(port, {[this](const uint8_t* d, size_t n) { received.append(d, d + n); },
                                  [this] { ++sent; }, [this] { ++lost; }});
  }

  // Runs the pump until `done` or `limit_ms` passed; the time it took.
  template <typename F>
  int64_t PumpUntil(F done, int64_t limit_ms = 2000) {
    const int64_t start = TickMs();
    while (!done() && TickMs() - start < limit_ms) pump.ProcessPending(limit_ms);
    return TickMs() - start;
  }

  PseudoTerminal peer;
  SerialPort port;
  TEventPump pump;
  TEventPump::TId watch = 0;
  std::string received;
  int sent = 0;
  int lost = 0;
};

TEST_F(EventPumpTest, BytesThatArriveDuringALongWaitEndItAtOnce) {
  std::thread writer([this] {
    SleepMs(30);
    peer.Write(reinterpret_cast<const uint8_t*>("late"), 4);
  });
  const int64_t start = TickMs();
  int ran = 0;
  while (ran == 0 && TickMs() - start < 5000) ran = pump.ProcessPending(5000);
  const int64_t took = TickMs() - start;
  writer.join();
  EXPECT_EQ(received, "late");
  EXPECT_GE(took, 25);
  EXPECT_LT(took, 1000);  // woken by the bytes, not by the 5 s limit
}

TEST_F(EventPumpTest, SendIsAnnouncedOnceAndThePeerGetsTheBytes) {
  const uint8_t bytes[] = {1, 2, 3, 0x66};
  ASSERT_EQ(pump.Send(watch, bytes, sizeof bytes), PortStatus::kOk);
  PumpUntil([&] { return sent > 0; });
  EXPECT_EQ(sent, 1);
  pump.ProcessPending(20);
  EXPECT_EQ(sent, 1);
  uint8_t got[8];
  size_t n = 0;
  ASSERT_TRUE(peer.Read(got, sizeof got, n, 100'000));
  EXPECT_EQ(std::vector<uint8_t>(got, got + n), std::vector<uint8_t>(bytes, bytes + sizeof bytes));
}

TEST_F(EventPumpTest, TimersFireOnceInOrderAndAStoppedOneNever) {
  std::vector<int> fired;
  pump.StartTimer(60, [&] { fired.push_back(2); });
  const auto stopped = pump.StartTimer(30, [&] { fired.push_back(99); });
  pump.StartTimer(20, [&] { fired.push_back(1); });
  pump.StopTimer(stopped);
  const int64_t took = PumpUntil([&] { return fired.size() == 2; });
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
  EXPECT_GE(took, 55);
  EXPECT_LT(took, 1000);
  EXPECT_EQ(pump.ProcessPending(30), 0);
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(EventPumpTest, ALineThatGoesAwayIsReportedOnceAndNotPolledAgain) {
  peer.Close();
  PumpUntil([&] { return lost > 0; });
  EXPECT_EQ(lost, 1);
  // A dead line would make an unwatched poll return at once, again and again.
  const int64_t start = TickMs();
  EXPECT_EQ(pump.ProcessPending(50), 0);
  EXPECT_GE(TickMs() - start, 45);
  EXPECT_EQ(lost, 1);
  const uint8_t byte = 0;
  EXPECT_NE(pump.Send(watch, &byte, 1), PortStatus::kOk);
}

TEST_F(EventPumpTest, AHandlerMayUnwatchItsOwnPort) {
  pump.UnwatchPort(watch);
  watch = pump.WatchPort(port, {[this](const uint8_t* d, size_t n) {
                                  received.append(d, d + n);
                                  pump.UnwatchPort(watch);
                                },
                                {}, {}});
  peer.Write(reinterpret_cast<const uint8_t*>("x"), 1);
  PumpUntil([&] { return !received.empty(); });
  peer.Write(reinterpret_cast<const uint8_t*>("y"), 1);
  pump.ProcessPending(30);
  EXPECT_EQ(received, "x");
}

}  // namespace
}  // namespace orvx
