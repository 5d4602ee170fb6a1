// The catalogue exchange's frame as a table of cases: requests byte by byte,
// and received bytes judged by their last complete frame.
#include "online/kv9/kv9_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/online/fixtures.h"

namespace online {
namespace {

using fixtures::Bytes;
namespace f = kv9_frame;

// The payload is the code's characters followed by the data bytes, unescaped.
Bytes Payload(const std::string& code, Bytes data = {}) {
  Bytes p(code.begin(), code.end());
  p.insert(p.end(), data.begin(), data.end());
  return p;
}

TEST(Kv9Frame, RequestsAreEscapedChecksummedAndEndInThreeDelimiters) {
  struct Case {
    const char* legend;
    uint8_t seq;
    Bytes payload;
    Bytes wire;
  } cases[] = {
      {"no data", 1, Payload("86"), {0xC0, 0x01, 0xAA, 0x55, 0x38, 0x36, 0x91, 0xC0, 0xC0, 0xC0}},
      {"data bytes C0 and DB",
       2,
       Payload("01", {0xC0, 0xDB}),
       {0xC0, 0x02, 0xAA, 0x55, 0x30, 0x31, 0xDB, 0xDC, 0xDB, 0xDD, 0x02, 0xC0, 0xC0, 0xC0}},
      {"plain data",
       2,
       Payload("01", {0x02}),
       {0xC0, 0x02, 0xAA, 0x55, 0x30, 0x31, 0x02, 0x9B, 0xC0, 0xC0, 0xC0}},
      {"checksum DB escaped",
       1,
       Payload("00", {0xC4}),
       {0xC0, 0x01, 0xAA, 0x55, 0x30, 0x30, 0xC4, 0xDB, 0xDD, 0xC0, 0xC0, 0xC0}},
      {"checksum C0 escaped",
       1,
       Payload("00", {0xDF}),
       {0xC0, 0x01, 0xAA, 0x55, 0x30, 0x30, 0xDF, 0xDB, 0xDC, 0xC0, 0xC0, 0xC0}},
  };
  // Each expected wire frame reads: C0, sequence, AA 55, escaped payload, escaped checksum, then
  // three C0.
  for (const auto& c : cases) EXPECT_EQ(f::BuildRequest(c.seq, c.payload), c.wire) << c.legend;
}

TEST(Kv9Frame, SequenceRunsFromOneToNinetyNine) {
  // 0 is not a sequence number; it goes to 1, as 99 does.
  EXPECT_EQ(f::NextSequence(0), 1);
  EXPECT_EQ(f::NextSequence(1), 2);
  EXPECT_EQ(f::NextSequence(98), 99);
  EXPECT_EQ(f::NextSequence(99), 1);
}

// An answer frame as the register sends it: C0, escaped plain bytes, C0.
Bytes Answer(uint8_t seq, const std::string& data, bool damage = false) {
  // The checksum covers sequence, identifier and data before escaping; damage flips its lowest
  // bit.
  Bytes plain = {seq, 0xAA, 0x55};
  plain.insert(plain.end(), data.begin(), data.end());
  plain.push_back(static_cast<uint8_t>(f::Checksum(plain.data(), plain.size()) ^ (damage ? 1 : 0)));
  Bytes wire = {0xC0};
  for (uint8_t b : plain) {
    // C0 becomes DB DC and DB becomes DB DD, the same pairs the request cases show.
    if (b == 0xC0 || b == 0xDB) {
      wire.push_back(0xDB);
      wire.push_back(b == 0xC0 ? 0xDC : 0xDD);
    } else {
      wire.push_back(b);
    }
  }
  wire.push_back(0xC0);
  return wire;
}

Bytes WithIdentifier(Bytes frame, uint8_t second) {
  // Index 3 is the second identifier byte, 0x55, provided the sequence byte needed no escape.
  frame[3] = second;
  return frame;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::string Judged(const Bytes& raw) {
  // LastFrame picks the frame and UnpackAnswer checks and unescapes it; an empty result stands for
  // no answer.
  const auto data = f::UnpackAnswer(f::LastFrame(raw));
  return std::string(data.begin(), data.end());
}

TEST(Kv9Frame, ReceivedBytesAreJudgedByTheirLastCompleteFrame) {
  const Bytes good = Answer(5, "O0DATA");
  struct Case {
    const char* legend;
    Bytes raw;
    std::string data;  // empty: no answer
  } cases[] = {
      {"one answer", good, "O0DATA"},
      {"another sequence byte", Answer(7, "O0DATA"), "O0DATA"},
      {"escaped data", Answer(1, std::string("O0\xC0\xDB", 4)), std::string("O0\xC0\xDB", 4)},
      {"damaged", Answer(5, "O0DATA", true), ""},
      {"damaged, then good", Join({Answer(5, "O0OLD", true), good}), "O0DATA"},
      {"good after noise and doubled delimiters", Join({{0x11, 0x22, 0xC0, 0xC0}, good}), "O0DATA"},
      {"trailing delimiters", Join({good, {0xC0, 0xC0}}), "O0DATA"},
      {"still arriving", Bytes(good.begin(), good.end() - 1), ""},
      {"noise after the answer", Join({good, {0x33}}), ""},
      {"closing delimiter only", Bytes(good.begin() + 1, good.end()), ""},
      {"undefined escape pair", Join({{0xC0, 0x05, 0xAA, 0x55, 0x4F, 0xDB, 0x41}, {0xC0}}), ""},
      {"escape as last byte", Join({{0xC0, 0x05, 0xAA, 0x55, 0x4F, 0x30, 0xDB}, {0xC0}}), ""},
      {"wrong identifier", WithIdentifier(Answer(5, "O0DATA"), 0x56), ""},
      {"delimiters only", {0xC0, 0xC0, 0xC0}, ""},
      {"too short", {0xC0, 0x01, 0xAA, 0x55, 0x00, 0xC0}, ""},
  };
  // Only a complete frame that ends the received bytes counts. A trailing non-delimiter byte or a
  // missing opening C0 gives no answer, while earlier damaged frames, noise and extra delimiters
  // are passed over.
  for (const auto& c : cases) EXPECT_EQ(Judged(c.raw), c.data) << c.legend;
}

TEST(Kv9Frame, AnswersLongerThanTheBoundAreRefused) {
  // Exactly kMaxAnswer data bytes pass; one more byte gives no answer at all.
  EXPECT_EQ(Judged(Answer(1, std::string(f::kMaxAnswer, 'x'))).size(), f::kMaxAnswer);
  EXPECT_EQ(Judged(Answer(1, std::string(f::kMaxAnswer + 1, 'x'))), "");
}

TEST(Kv9Frame, RawAnswerKeepsTheBytesAsReceived) {
  const Bytes frame = Answer(3, std::string("O0\xC0", 3));
  // From the fourth byte to the last but one: still escaped, checksum kept.
  EXPECT_EQ(f::RawAnswer(f::LastFrame(frame)), Bytes(frame.begin() + 3, frame.end() - 1));
  // Bytes that fail the frame checks give an empty raw answer, not a slice of them.
  EXPECT_EQ(f::RawAnswer(f::LastFrame(Bytes{0xC0, 1, 2, 3, 4, 0xC0})), Bytes{});
}

TEST(Kv9Frame, TheReceiveWindowKeepsTheNewestBytes) {
  Bytes raw;
  // kRawWindow - 2 filler bytes followed by the answer overflow the window, so the oldest filler
  // bytes are dropped.
  const Bytes chunk(f::kRawWindow - 2, 0x11);
  f::AppendReceived(raw, chunk.data(), chunk.size());
  const Bytes good = Answer(1, "O0");
  f::AppendReceived(raw, good.data(), good.size());
  EXPECT_EQ(raw.size(), f::kRawWindow);
  EXPECT_EQ(Bytes(raw.end() - static_cast<std::ptrdiff_t>(good.size()), raw.end()), good);
  EXPECT_EQ(Judged(raw), "O0");
  const Bytes huge(3 * f::kRawWindow, 0x22);
  // A single append longer than the window keeps only its own newest kRawWindow bytes.
  f::AppendReceived(raw, huge.data(), huge.size());
  EXPECT_EQ(raw, Bytes(f::kRawWindow, 0x22));
}

}  // namespace
}  // namespace online
