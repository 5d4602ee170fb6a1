// The STX/ETX link's frame codec: building, the receiving side's gathering
// (noise, restarts, a frame larger than the buffer), the verdict on a
// gathered frame, and agreement with the simulated register's frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/transports/text_frame.h"
#include "sim/text_protocol.h"

namespace online::text_frame {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the string's characters byte for byte, so built frames and literal texts compare as byte
// vectors in EXPECT_EQ.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Feeds every byte of `line` to the receiver and counts each frame AcceptTextByte reports as
// complete. It copies rx.buf[0, len) before ResetReceiver clears it, so the bytes of the last
// complete frame come back. The result is empty if no frame completes.
Bytes Gather(const Bytes& line, TTextReceiver& rx, int& completed) {
  completed = 0;
  Bytes frame;
  for (uint8_t b : line) {
    if (AcceptTextByte(rx, b)) {
      ++completed;
      frame.assign(rx.buf, rx.buf + rx.len);
      ResetReceiver(rx);
    }
  }
  return frame;
}

TEST(TextFrame, BuiltFramesSumToZeroAndMatchTheRegistersFrames) {
  // An empty text gives STX, ETX and the checksum 0xFB. Here 0x02 + 0x03 + 0xFB = 0x100, which
  // wraps to 0 in a byte; this is the sum-to-zero rule the loop below checks.
  EXPECT_EQ(B(BuildTextFrame("")), (Bytes{0x02, 0x03, 0xFB}));
  // The texts cover empty, digits, letters, and a 300-byte text of bytes with the top bit set.
  for (const std::string& text : std::vector<std::string>{"", "F260101260131", "QORA", std::string(300, '\xE1')}) {
    const Bytes f = B(BuildTextFrame(text));
    ASSERT_EQ(f.size(), text.size() + kFrameOverhead);
    uint8_t sum = 0;
    // The sum wraps at 8 bits, so each full frame, checksum included, must total 0.
    for (uint8_t b : f) sum = static_cast<uint8_t>(sum + b);
    EXPECT_EQ(sum, 0) << text;
    EXPECT_EQ(f, orvx::sim::TextFrame(text));
  }
}

TEST(TextFrame, VerdictOnGatheredFrames) {
  const Bytes data = B(BuildTextFrame("Z0001 R0001"));
  Bytes bad_sum = data;
  // Flipping one bit of the last byte, the checksum, makes the frame's sum nonzero.
  bad_sum[bad_sum.size() - 1] ^= 0x10;
  Bytes no_etx = data;
  // The frame ends with ETX and then the checksum, so size - 2 is where ETX sits.
  no_etx[no_etx.size() - 2] = 'x';
  Bytes no_stx = data;
  no_stx[0] = 'x';
  // An empty text, or a text starting with RFR, is judged an end frame; RF alone is data. Two
  // bytes with no STX are bad.
  struct Case {
    const char* legend;
    Bytes frame;
    TTextVerdict verdict;
  } cases[] = {
      {"data", data, TTextVerdict::kData},
      {"end frame RFR", B(BuildTextFrame("RFR")), TTextVerdict::kEnd},
      {"end frame RFR with more text", B(BuildTextFrame("RFR 0042")), TTextVerdict::kEnd},
      {"empty text ends", B(BuildTextFrame("")), TTextVerdict::kEnd},
      {"RF alone is data", B(BuildTextFrame("RF")), TTextVerdict::kData},
      {"wrong checksum", bad_sum, TTextVerdict::kBad},
      {"no ETX before the checksum", no_etx, TTextVerdict::kBad},
      {"no STX at the start", no_stx, TTextVerdict::kBad},
      {"two bytes only", Bytes{0x03, 0xFD}, TTextVerdict::kBad},
  };
  for (const auto& c : cases) EXPECT_EQ(JudgeTextFrame(c.frame.data(), c.frame.size()), c.verdict) << c.legend;
}

TEST(TextFrame, ReceiverDropsNoiseAndRestartsAtEverySTX) {
  const Bytes good = B(BuildTextFrame("HELLO"));
  struct Case {
    const char* legend;
    Bytes line;
  } cases[] = {
      {"alone", good},
      {"noise before the STX", [&] {
         // Bytes before any STX belong to no frame and must be dropped.
         Bytes b{'x', 0x15, 0x06, 'y'};
         b.insert(b.end(), good.begin(), good.end());
         return b;
       }()},
      {"a broken frame, then the frame", [&] {
         // An STX followed by text and no ETX opens a frame; the next STX restarts gathering, so
         // only the good frame completes, once.
         Bytes b = B("\x02PARTIAL");
         b.insert(b.end(), good.begin(), good.end());
         return b;
       }()},
  };
  for (const auto& c : cases) {
    TTextReceiver rx;
    int completed = 0;
    EXPECT_EQ(Gather(c.line, rx, completed), good) << c.legend;
    EXPECT_EQ(completed, 1) << c.legend;
  }
}

TEST(TextFrame, AFrameLargerThanTheBufferIsGatheredToItsEndButNeverStoredPastIt) {
  // The text is 500 bytes longer than the receive buffer.
  const Bytes big = B(BuildTextFrame(std::string(kReceiveBufferSize + 500, 'A')));
  TTextReceiver rx;
  int completed = 0;
  for (uint8_t b : big) {
    completed += AcceptTextByte(rx, b) ? 1 : 0;
    // Checked after every byte: the stored length never passes the buffer's size, even while the
    // frame goes on.
    ASSERT_LE(rx.len, kReceiveBufferSize);
  }
  EXPECT_EQ(completed, 1);
  // The overflow flag is still set after the frame completes; only ResetReceiver clears it.
  EXPECT_TRUE(rx.overflow);
  // The next frame starts clean.
  ResetReceiver(rx);
  const Bytes next = B(BuildTextFrame("OK"));
  // `completed` is reused here, and Gather sets it back to 0.
  EXPECT_EQ(Gather(next, rx, completed), next);
  EXPECT_FALSE(rx.overflow);
}

}  // namespace
}  // namespace online::text_frame
