// The block transport's frame: a plain block (command, block number, 256
// data bytes) and its 16-bit sum, packed seven bits to a byte so that only
// the two delimiters have their top bit clear. Pure functions over fixed-size
// buffers, the receiving side's byte-by-byte acceptance included, so every
// rule can be tested alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace online::block_frame {

inline constexpr size_t kDataSize = 256;
inline constexpr size_t kPlainSize = 259;  // command, block number (LSB first), data
inline constexpr size_t kBlockSize = 261;  // plain bytes and their checksum (LSB first)
inline constexpr size_t kFrameSize = 301;
inline constexpr uint8_t kFrameStart = 0x03;
inline constexpr uint8_t kFrameEnd = 0x04;
// The register's one-byte answers to a block.
inline constexpr uint8_t kAcknowledge = 0x02;
inline constexpr uint8_t kRefuse = 0x55;

using TBlock = std::array<uint8_t, kBlockSize>;
using TFrame = std::array<uint8_t, kFrameSize>;

// 16-bit sum of the kPlainSize plain bytes.
uint16_t PlainChecksum(const uint8_t* plain);
// The block of `command` and `block_no` carrying `data` (kDataSize bytes),
// checksum included.
TBlock MakeBlock(uint8_t command, uint16_t block_no, const uint8_t* data);

void Pack(const TBlock& block, TFrame& frame);
// Reverses Pack; false (a checksum error) when the sum of the unpacked plain
// bytes differs from the unpacked checksum. The block is filled either way.
bool Unpack(const TFrame& frame, TBlock& block);

// An answer frame being gathered. It must start with the three bytes after
// the request's opening delimiter (`expect`).
struct TFrameReceiver {
  TFrame frame{};
  size_t pos = 0;
  uint8_t expect[3] = {};
};

// Takes one received byte: a byte that cannot continue the frame starts it
// over (a 0x03 starts a new one). True when the byte completed a frame, which
// is then in rx.frame; rx.pos is back at 0.
bool AcceptFrameByte(TFrameReceiver& rx, uint8_t byte);

}  // namespace online::block_frame
