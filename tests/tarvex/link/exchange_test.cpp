// The exchange against the simulated register over a real pseudo-terminal:
// what goes on the line, how answers are gathered, and every way an answer
// can fail. Time-outs are short and bracket the rule they test.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "sim/framed_protocol.h"
#include "tarvex/link/zelto.h"
#include "tests/support/register_fixture.h"

namespace orvx {
namespace {

using sim::TAnswerShape;
using sim::TBytes;

// The test's own link object on the register, not the program's.
class ExchangeTest : public testing::TRegisterFixture {
 protected:
  ExchangeTest() : TRegisterFixture(sim::TModelKind::kDefault, testing::TLinkAtStart::kClosed) {}

  void SetUp() override {
    TRegisterFixture::SetUp();
    link.SetPortNumber(kPort);
    link.Open();
    // Command 90 echoes its data back, so tests choose the answer's bytes.
    reg_.WithModel([](sim::TRegisterModel& m) {
      m.Handle(90, [](sim::TRegisterModel&, const std::string& d) { return sim::TAnswer::Ok(d); });
    });
  }
  void TearDown() override {
    link.Close();
    TRegisterFixture::TearDown();
  }

  int32_t Exec(int cmd, const std::string& data, uint32_t timeout_ms = 1000) {
    return link.ExecCommand(cmd, reinterpret_cast<const uint8_t*>(data.data()),
                            static_cast<int32_t>(data.size()), timeout_ms);
  }
  std::string Received() const {
    std::string out(static_cast<size_t>(link.RecvCount()), '\0');
    link.ReadRecvData(reinterpret_cast<uint8_t*>(out.data()));
    return out;
  }
  // Sends `raw` in place of the next answer.
  void ReplyRaw(TBytes raw) {
    TAnswerShape s;
    s.raw = true;
    s.raw_bytes = std::move(raw);
    reg_.QueueShape(s);
  }

  TZelto link;
};

TEST_F(ExchangeTest, FirstRequestIsPacketOneAndExactlyFramed) {
  ASSERT_EQ(Exec(86, ""), 0);
  const auto requests = reg_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].raw, (TBytes{0xC0, 0x01, 0xAA, 0x55, 0x38, 0x36, 0x91, 0xC0}));
}

TEST_F(ExchangeTest, StuffedBytesSurviveBothDirections) {
  const std::string data("\xC0\xDB\x01\xDB\xDC", 5);
  ASSERT_EQ(Exec(90, data), 0);
  EXPECT_EQ(Received(), data);
  EXPECT_FALSE(link.RecvEnd());
  EXPECT_EQ(reg_.Requests().at(0).data, data);
}

TEST_F(ExchangeTest, AnswerWithoutDataAndRegisterErrors) {
  ASSERT_EQ(Exec(90, ""), 0);
  EXPECT_EQ(link.RecvCount(), 0);
  EXPECT_EQ(Exec(99, ""), 1);  // a command the register does not know
  reg_.WithModel([](sim::TRegisterModel& m) {
    m.Handle(91, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::Error(5); });
    m.Handle(92, [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::EndOfData("ab"); });
  });
  EXPECT_EQ(Exec(91, ""), 5);
  EXPECT_EQ(link.RecvCount(), 0);
  ASSERT_EQ(Exec(92, ""), 0);
  EXPECT_TRUE(link.RecvEnd());
  EXPECT_EQ(Received(), "00ab");  // the error number's last two digits lead the data
}

TEST_F(ExchangeTest, PacketNumbersWrapAfter99) {
  TLinkTiming no_pauses;
  no_pauses.send_pause_ms = no_pauses.reopen_pause_ms = 0;
  TZelto fast(no_pauses);
  link.Close();
  fast.SetPortNumber(kPort);
  fast.Open();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(fast.ExecCommand(90, nullptr, 0, 1000), 0) << i;
  const auto requests = reg_.Requests();
  ASSERT_EQ(requests.size(), 100u);
  EXPECT_EQ(requests[0].packet_no, 1);
  EXPECT_EQ(requests[98].packet_no, 99);
  EXPECT_EQ(requests[99].packet_no, 1);
}

TEST_F(ExchangeTest, BytesAroundTheFrameAreIgnored) {
  TAnswerShape s;
  s.before = {0x11, 0x22, 0xDB};
  s.after = {0x33, 0xC0, 0x44};
  reg_.QueueShape(s);
  ASSERT_EQ(Exec(90, "xy"), 0);
  EXPECT_EQ(Received(), "xy");
  // What trailed the frame is drained before the next request.
  ASSERT_EQ(Exec(90, "z"), 0);
  EXPECT_EQ(Received(), "z");
}

TEST_F(ExchangeTest, AnswerInChunksIsAssembledHoweverLongItTakes) {
  TAnswerShape s;
  s.chunk_size = 3;
  s.chunk_delay_ms = 150;  // each piece within the time-out, the whole well beyond it
  reg_.QueueShape(s);
  const int64_t start = TickMs();
  ASSERT_EQ(Exec(90, "0123456789", 300), 0);
  EXPECT_GT(TickMs() - start, 600);
  EXPECT_EQ(Received(), "0123456789");
}

TEST_F(ExchangeTest, PartialAnswerIsAwaitedForThreeSilentPeriods) {
  // The rest arrives 2.5 periods after the start: still in time.
  TAnswerShape late;
  late.chunk_size = 10;  // of 14 bytes: two pieces
  late.chunk_delay_ms = 500;
  reg_.QueueShape(late);
  ASSERT_EQ(Exec(90, "abcdef", 200), 0);
  EXPECT_EQ(Received(), "abcdef");

  // The rest never arrives: -5 after the third silent period.
  TAnswerShape cut;
  cut.truncate_to = 5;
  reg_.QueueShape(cut);
  const int64_t start = TickMs();
  EXPECT_EQ(Exec(90, "abcdef", 200), -5);
  const int64_t took = TickMs() - start;
  EXPECT_GE(took, 600);
  EXPECT_LT(took, 1000);
  EXPECT_EQ(link.RecvCount(), 0);
}

TEST_F(ExchangeTest, TotalSilenceFailsAfterOnePeriod) {
  TAnswerShape s;
  s.silent = true;
  reg_.QueueShape(s);
  const int64_t start = TickMs();
  EXPECT_EQ(Exec(90, "a", 200), -5);
  const int64_t took = TickMs() - start;
  EXPECT_GE(took, 300);  // the 100 ms pause and one period
  EXPECT_LT(took, 500);
}

TEST_F(ExchangeTest, TimeOutCapShortensEveryWait) {
  TLinkTiming capped = link.Timing();
  capped.timeout_cap_ms = 100;
  link.SetTiming(capped);
  TAnswerShape s;
  s.silent = true;
  reg_.QueueShape(s);
  const int64_t start = TickMs();
  EXPECT_EQ(Exec(90, "a", 12500), -5);
  const int64_t took = TickMs() - start;
  EXPECT_GE(took, 200);  // the 100 ms pause and the capped period
  EXPECT_LT(took, 400);
  ASSERT_EQ(Exec(90, "b", 12500), 0) << "an answer in time still counts";
}

TEST_F(ExchangeTest, LineThatVanishesFailsTheExchangeAndComesBack) {
  TAnswerShape gone;
  gone.vanish = true;
  reg_.QueueShape(gone);
  // A hang-up is silence to the serial layer until a read fails.
  try {
    EXPECT_EQ(Exec(90, "a", 300), -5);
  } catch (const EPortError&) {
  }
  EXPECT_TRUE(reg_.Vanished());
  link.Close();
  reg_.Stop();
  ASSERT_TRUE(reg_.Start()) << reg_.LastError();
  SetComPortDevice(kPort, reg_.DevicePath());
  link.Open();
  EXPECT_EQ(Exec(90, "back"), 0);
  EXPECT_EQ(Received(), "back");
}

TEST_F(ExchangeTest, ChatterFailsBeforeAnythingIsSentAndKeepsTheLastAnswer) {
  // A pseudo-terminal on a busy machine now and then holds bytes back for
  // several milliseconds, which a real line never does; judge quiet over a
  // wider window here so only real silence ends the drain.
  TLinkTiming timing;
  timing.quiet_us = 100'000;
  TZelto chatty(timing);
  link.Close();
  chatty.SetPortNumber(kPort);
  chatty.Open();
  auto exec = [&](const std::string& d, uint32_t t) {
    return chatty.ExecCommand(90, reinterpret_cast<const uint8_t*>(d.data()), static_cast<int32_t>(d.size()), t);
  };
  auto received = [&] {
    std::string out(static_cast<size_t>(chatty.RecvCount()), '\0');
    chatty.ReadRecvData(reinterpret_cast<uint8_t*>(out.data()));
    return out;
  };
  ASSERT_EQ(exec("keep", 1000), 0);
  reg_.ClearRequests();
  reg_.SetChatter(CharacterTimeUs(9600));  // a byte every character time
  SleepMs(50);                             // let the noise begin
  const int64_t start = TickMs();
  EXPECT_EQ(exec("lost", 500), -10);
  EXPECT_GE(TickMs() - start, 500);
  reg_.SetChatter(0);
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_EQ(received(), "keep");
  // Once the line is quiet the next exchange goes through.
  ASSERT_EQ(exec("next", 1000), 0);
  EXPECT_EQ(received(), "next");
}

TEST_F(ExchangeTest, DamagedAnswersFailAndLeaveNoAnswer) {
  struct Case {
    const char* legend;
    TAnswerShape shape;
    int32_t result;
  };
  std::vector<Case> cases(4);
  cases[0] = {"checksum", {}, -6};
  cases[0].shape.bad_checksum = true;
  cases[1] = {"packet number", {}, -7};
  cases[1].shape.wrong_packet_no = true;
  cases[2] = {"identifier AA 56", {}, -8};
  cases[2].shape.wrong_identifier = true;
  cases[3] = {"status", {}, -9};
  cases[3].shape.status = 'X';
  for (const auto& c : cases) {
    ASSERT_EQ(Exec(90, "full"), 0);
    reg_.QueueShape(c.shape);
    EXPECT_EQ(Exec(90, "full"), c.result) << c.legend;
    EXPECT_EQ(link.RecvCount(), 0) << c.legend;
    EXPECT_FALSE(link.RecvEnd()) << c.legend;
  }
}

// An answer frame for the next packet number, with the checksum filled in.
TBytes RawAnswer(uint8_t packet, TBytes content) {
  content.insert(content.begin(), {packet, 0xAA, 0x55});
  content.push_back(sim::Checksum(content.data(), content.size()));
  return sim::Stuff(content);
}

TEST_F(ExchangeTest, ShortAndMalformedAnswersNeverReadPastTheFrame) {
  struct Case {
    const char* legend;
    TBytes content;  // after packet and identifier
    int32_t result;
  };
  const Case cases[] = {
      {"seven bytes", {'O'}, -9},
      {"error answer without digits", {'E', '0'}, -9},
      {"error answer with two digits", {'E', '0', '0'}, -9},
      {"negative error number", {'E', '-', '0', '5'}, -9},
      {"error number 005", {'E', '0', '0', '5'}, 5},
  };
  for (const auto& c : cases) {
    ReplyRaw(RawAnswer(static_cast<uint8_t>(link.PacketNo() + 1), c.content));
    EXPECT_EQ(Exec(90, "a", 300), c.result) << c.legend;
    EXPECT_EQ(link.RecvCount(), 0) << c.legend;
  }
  ReplyRaw({0xC0, 0xC0});
  EXPECT_EQ(Exec(90, "a", 300), -6) << "empty frame";
}

TEST_F(ExchangeTest, NoiseLongerThanTheBufferFailsWithoutOverrun) {
  ReplyRaw(TBytes(1100, 0x11));
  const int64_t start = TickMs();
  EXPECT_EQ(Exec(90, "a", 2000), -5);
  EXPECT_LT(TickMs() - start, 1500);  // judged when the buffer fills, not after the periods
  // The rest of the noise is drained; the line works again.
  ASSERT_EQ(Exec(90, "ok"), 0);
  EXPECT_EQ(Received(), "ok");
}

TEST_F(ExchangeTest, CommandAndCountAreChecked) {
  EXPECT_EQ(link.ExecCommand(100, nullptr, 0, 100), -2);
  EXPECT_EQ(link.ExecCommand(-1, nullptr, 0, 100), -2);
  const std::vector<uint8_t> big(508, 'x');
  EXPECT_EQ(link.ExecCommand(90, big.data(), 508, 100), -2);
  EXPECT_TRUE(reg_.Requests().empty());
  ASSERT_EQ(link.ExecCommand(90, big.data(), 507, 1000), 0);
  EXPECT_EQ(link.RecvCount(), 507);
}

TEST_F(ExchangeTest, APortFailureIsAnException) {
  link.Close();
  EXPECT_THROW(Exec(90, "a"), EPortError);
}

}  // namespace
}  // namespace orvx
