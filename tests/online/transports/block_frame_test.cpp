// The block transport's frame codec: packing laid out byte by byte, unpacking
// and its checksum verdict, the receiving side's acceptance of each byte, and
// agreement with the simulated register's own codec.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "online/transports/block_frame.h"
#include "sim/block_protocol.h"

namespace online::block_frame {
namespace {

using Bytes = std::vector<uint8_t>;

TBlock BlockOf(uint8_t command, uint16_t number, uint8_t fill) {
  uint8_t data[kDataSize];
  std::fill(std::begin(data), std::end(data), fill);
  return MakeBlock(command, number, data);
}

TBlock NoiseBlock(unsigned seed) {
  std::mt19937 rng(seed);
  uint8_t data[kDataSize];
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  return MakeBlock(static_cast<uint8_t>(rng()), static_cast<uint16_t>(rng()), data);
}

TEST(BlockFrame, AllZeroBlockPacksToDelimitersAroundTopBitsOnly) {
  TFrame f;
  Pack(BlockOf(0, 0, 0), f);
  EXPECT_EQ(f[0], 0x03);
  EXPECT_EQ(f[300], 0x04);
  for (size_t i = 1; i < 300; ++i) ASSERT_EQ(f[i], 0x80) << "offset " << i;
}

TEST(BlockFrame, TopBitsGoToTheGroupsEighthByteAndTheChecksumFlags) {
  // Command 0xFF, block 0, zero data: checksum 0x00FF.
  TFrame f;
  Pack(BlockOf(0xFF, 0, 0), f);
  EXPECT_EQ(f[1], 0xFF);  // low seven bits 0x7F, plus the top bit every byte gets
  EXPECT_EQ(f[8], 0x81);  // bit 0: top bit of plain byte 0
  EXPECT_EQ(f[297], 0xFF);
  EXPECT_EQ(f[298], 0x80);
  EXPECT_EQ(f[299], 0x81);  // bit 0: top bit of the checksum's first byte

  // Block number 0x8000: plain byte 2 carries the top bit.
  Pack(BlockOf(0, 0x8000, 0), f);
  EXPECT_EQ(f[3], 0x80);
  EXPECT_EQ(f[8], 0x84);
  EXPECT_EQ(f[297], 0x80);
  EXPECT_EQ(f[299], 0x81);  // checksum 0x0080: its first byte's top bit
  TBlock b;
  ASSERT_TRUE(Unpack(f, b));
  EXPECT_EQ(b[2], 0x80);
}

TEST(BlockFrame, UnpackRestoresEveryBlockAndFlagsAnyDamagedPlainByte) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const TBlock block = NoiseBlock(seed);
    TFrame f;
    Pack(block, f);
    for (size_t i = 1; i < 300; ++i) ASSERT_TRUE(f[i] & 0x80);
    TBlock back;
    ASSERT_TRUE(Unpack(f, back));
    EXPECT_EQ(back, block);
    const size_t at = 1 + seed * 13 % 296;  // a data or top-bit byte
    f[at] ^= 0x01;
    EXPECT_FALSE(Unpack(f, back)) << "flipped offset " << at;
  }
}

TEST(BlockFrame, AgreesWithTheSimulatedRegistersCodec) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    const TBlock block = NoiseBlock(seed);
    orvx::sim::TPlainBlock plain;
    plain.command = block[0];
    plain.number = static_cast<uint16_t>(block[1] | block[2] << 8);
    std::copy(block.begin() + 3, block.begin() + kPlainSize, plain.data.begin());
    TFrame ours;
    Pack(block, ours);
    const orvx::sim::TBytes theirs = orvx::sim::PackBlockFrame(plain);
    EXPECT_EQ(Bytes(ours.begin(), ours.end()), theirs);
  }
}

TEST(BlockFrame, ReceiverAcceptsOnlyTheAnswerToItsRequest) {
  TFrame request, answer, other;
  Pack(BlockOf(0x0E, 0x10, 0), request);
  Pack(BlockOf(0x0E, 0x10, 0x41), answer);
  Pack(BlockOf(0x0D, 0x10, 0x41), other);
  const Bytes good(answer.begin(), answer.end());
  auto with = [&](Bytes head, const Bytes& tail = {}) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  Bytes cut = good;
  cut[150] = 0x41;  // a byte without its top bit inside the frame
  Bytes late_end = good;
  late_end[300] = 0x05;
  struct Case {
    const char* legend;
    Bytes bytes;
    bool completes;
  } cases[] = {
      {"the answer alone", good, true},
      {"noise and an acknowledgement byte before it", with({0x55, 0x02, 0x7F}, good), true},
      {"a frame for another command", Bytes(other.begin(), other.end()), false},
      {"a byte without its top bit in the middle", cut, false},
      {"a wrong closing byte", late_end, false},
      {"a broken start, then the answer anew", with(Bytes(good.begin(), good.begin() + 100), good), true},
      {"only the first 300 bytes", Bytes(good.begin(), good.end() - 1), false},
  };
  for (const auto& c : cases) {
    TFrameReceiver rx;
    std::copy(request.begin() + 1, request.begin() + 4, rx.expect);
    int completed = 0;
    for (uint8_t b : c.bytes) completed += AcceptFrameByte(rx, b) ? 1 : 0;
    EXPECT_EQ(completed == 1, c.completes) << c.legend;
    if (c.completes) {
      EXPECT_EQ(rx.frame, answer) << c.legend;
    }
    EXPECT_LT(rx.pos, kFrameSize) << c.legend;
  }
}

}  // namespace
}  // namespace online::block_frame
