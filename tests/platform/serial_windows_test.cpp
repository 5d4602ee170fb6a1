// The Windows serial port and event pump against the simulated register that
// the build machine serves as COM<WINE_COM_PORT>: a real request goes out, its
// answer comes back through the pump's handlers, and waits end when something
// happens or when their time is up, not before and not long after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/host_paths.h"
#include "platform/serial_port.h"
#include "tarvex/link/frame.h"

namespace orvx {
namespace {

// The device for COM<WINE_COM_PORT>, a number set at build time.
const std::string kDevice = ComPortDevice(WINE_COM_PORT);

// The register's last-update query as the desktop program sends it.
std::vector<uint8_t> LastUpdateRequest(uint8_t packet_no) {
  // The buffer is sized for the largest frame and then cut to the length BuildRequestFrame
  // returns; the request has no payload.
  std::vector<uint8_t> frame(link::kFrameBufferSize);
  frame.resize(link::BuildRequestFrame(packet_no, 96, nullptr, 0, frame.data()));
  return frame;
}

class SerialWindows : public ::testing::Test {
 protected:
  // Every test starts with the port open at default settings.
  void SetUp() override { ASSERT_EQ(port.Open(kDevice, {}), PortStatus::kOk) << port.LastError(); }

  SerialPort port;
};

TEST_F(SerialWindows, PumpSendsAndDeliversTheAnswerAsItComes) {
  TEventPump pump;
  std::vector<uint8_t> received;
  int sent = 0, lost = 0;
  // Received bytes are appended; finished sends and a lost line are counted.
  const auto watch =
      pump.WatchPort(port, {[&](const uint8_t* d, size_t n) { received.insert(received.end(), d, d + n); },
                            [&] { ++sent; }, [&] { ++lost; }});
  const std::vector<uint8_t> request = LastUpdateRequest(1);
  ASSERT_EQ(pump.Send(watch, request.data(), request.size()), PortStatus::kOk);
  const int64_t start = TickMs();
  size_t at = 0, length = 0;
  // Pumps until a whole frame has arrived or 5 s have passed.
  while (!link::FindFrame(received.data(), received.size(), at, length) && TickMs() - start < 5000) {
    pump.ProcessPending(5000);
  }
  const int64_t took = TickMs() - start;
  ASSERT_TRUE(link::FindFrame(received.data(), received.size(), at, length)) << received.size() << " bytes";
  EXPECT_LT(took, 2000) << "the wait ends with the answer, not with its limit";
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(lost, 0);
  // Unescaping works in place, and the frame's length becomes the unescaped length.
  length = link::UnescapeFrame(received.data() + at, length);
  // Checked against packet number 1, the number the request carried.
  EXPECT_EQ(link::CheckAnswer(received.data() + at, length, 1).result, 0);
  pump.UnwatchPort(watch);
}

TEST_F(SerialWindows, PumpTimersEndAQuietWait) {
  TEventPump pump;
  // The port is watched with empty handlers, so only the timer can end the wait.
  pump.WatchPort(port, {});
  bool expired = false;
  pump.StartTimer(80, [&] { expired = true; });
  const int64_t start = TickMs();
  while (!expired && TickMs() - start < 2000) pump.ProcessPending(2000);
  const int64_t took = TickMs() - start;
  EXPECT_TRUE(expired);
  // The wait lasts at least the timer's 80 ms, less a margin, and does not run to the 2 s limit.
  EXPECT_GE(took, 75);
  EXPECT_LT(took, 1000);
}

TEST_F(SerialWindows, WaitReadableKeepsItsDeadlineAndTheBytesThatEndIt) {
  bool ready = true;
  int64_t start = TickMs();
  // The wait is in microseconds: 150'000 is 150 ms. `ready` is preset to true to show a quiet wait
  // clears it.
  ASSERT_EQ(port.WaitReadable(150'000, ready), PortStatus::kOk) << port.LastError();
  EXPECT_FALSE(ready);
  EXPECT_GE(TickMs() - start, 140);
  EXPECT_LT(TickMs() - start, 1000);

  const std::vector<uint8_t> request = LastUpdateRequest(2);
  ASSERT_EQ(port.Write(request.data(), request.size()), PortStatus::kOk) << port.LastError();
  // Drained so the request has left before the reads begin.
  ASSERT_EQ(port.Drain(), PortStatus::kOk) << port.LastError();
  std::vector<uint8_t> answer;
  size_t at = 0, length = 0;
  start = TickMs();
  while (!link::FindFrame(answer.data(), answer.size(), at, length) && TickMs() - start < 3000) {
    ASSERT_EQ(port.WaitReadable(3'000'000, ready), PortStatus::kOk) << port.LastError();
    size_t waiting = 0, got = 0;
    ASSERT_EQ(port.BytesWaiting(waiting), PortStatus::kOk);
    // `ready` must agree with whether bytes are waiting.
    EXPECT_EQ(waiting > 0, ready);
    // The chunk is 16 bytes larger than what waits, so bytes arriving meanwhile may also be taken.
    std::vector<uint8_t> chunk(waiting + 16);
    ASSERT_EQ(port.Read(chunk.data(), chunk.size(), got), PortStatus::kOk);
    EXPECT_GE(got, waiting) << "a read takes what waits and never waits itself";
    answer.insert(answer.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got));
  }
  EXPECT_TRUE(link::FindFrame(answer.data(), answer.size(), at, length));
}

TEST_F(SerialWindows, LineSettingsAndModemLines) {
  EXPECT_EQ(port.SetSpeed(115200), PortStatus::kOk) << port.LastError();
  EXPECT_EQ(port.Speed(), 115200);
  EXPECT_EQ(port.SetSpeed(9600), PortStatus::kOk);
  // Modem lines may be unsupported on this port; either answer passes.
  for (PortStatus st : {port.SetDtr(false), port.SetRts(true)}) {
    EXPECT_TRUE(st == PortStatus::kOk || st == PortStatus::kNotSupported) << port.LastError();
  }
  LineSettings bad;
  // Nine data bits are refused as a bad argument.
  bad.data_bits = 9;
  EXPECT_EQ(port.Configure(bad), PortStatus::kBadArgument);
}

// (Whether a second program is kept off an open port is the system's to
// say: Windows is, Wine does not check.)
TEST_F(SerialWindows, APortThatCannotBeHadSaysWhy) {
  SerialPort missing;
  // COM199 does not exist, and the error names the port.
  EXPECT_EQ(missing.Open(ComPortDevice(199), {}), PortStatus::kSystemError);
  EXPECT_NE(missing.LastError().find("COM199"), std::string::npos) << missing.LastError();
  size_t count = 0;
  // A port that failed to open answers kNotOpen to later calls.
  EXPECT_EQ(missing.BytesWaiting(count), PortStatus::kNotOpen);
}

}  // namespace
}  // namespace orvx
