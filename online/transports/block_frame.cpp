/*
 * Builds, packs and unpacks block transport frames and gathers an answer frame byte by byte,
 * keeping the position in a caller-owned TFrameReceiver between calls; MakeBlock adds the sum that
 * Unpack checks.
 */
#include "online/transports/block_frame.h"

#include <cstring>

namespace online::block_frame {
namespace {

// The 259 plain bytes make exactly 37 groups of seven; group g fills frame bytes 8g+1..8g+7 and
// its top bits go to byte 8g+8, so the groups end at byte 296.
constexpr size_t kGroup = 7;
constexpr size_t kChecksumAt = 297;      // two checksum bytes, low 7 bits each
constexpr size_t kChecksumTopAt = 299;   // their top bits
constexpr uint8_t kTop = 0x80;

}  // namespace

uint16_t PlainChecksum(const uint8_t* plain) {
  uint16_t sum = 0;
  for (size_t i = 0; i < kPlainSize; ++i) sum = static_cast<uint16_t>(sum + plain[i]);
  return sum;
}

TBlock MakeBlock(uint8_t command, uint16_t block_no, const uint8_t* data) {
  TBlock b{};
  b[0] = command;
  b[1] = static_cast<uint8_t>(block_no & 0xFF);
  b[2] = static_cast<uint8_t>(block_no >> 8);
  std::memcpy(b.data() + 3, data, kDataSize);
  const uint16_t sum = PlainChecksum(b.data());
  b[kPlainSize] = static_cast<uint8_t>(sum & 0xFF);
  b[kPlainSize + 1] = static_cast<uint8_t>(sum >> 8);
  return b;
}

void Pack(const TBlock& block, TFrame& frame) {
  frame.fill(0);
  frame[0] = kFrameStart;
  frame[kFrameSize - 1] = kFrameEnd;
  for (size_t i = 0; i < kPlainSize; ++i) {
    const size_t g = i / kGroup, k = i % kGroup;
    frame[8 * g + k + 1] = block[i] & 0x7F;
    // For example, plain byte 10 is group 1, k 3: its low bits go to frame[12] and its top bit
    // becomes bit 3 of frame[16].
    if (block[i] & kTop) frame[8 * g + 8] |= static_cast<uint8_t>(1u << k);
  }
  for (size_t j = 0; j < 2; ++j) {
    const uint8_t c = block[kPlainSize + j];
    frame[kChecksumAt + j] = c & 0x7F;
    if (c & kTop) frame[kChecksumTopAt] |= static_cast<uint8_t>(1u << j);
  }
  // Setting bit 7 on bytes 1..299 keeps 0x03 and 0x04 unique to the delimiters; Unpack never reads
  // that bit back.
  for (size_t i = 1; i < kFrameSize - 1; ++i) frame[i] |= kTop;
}

bool Unpack(const TFrame& frame, TBlock& block) {
  for (size_t i = 0; i < kPlainSize; ++i) {
    const size_t g = i / kGroup, k = i % kGroup;
    const bool top = frame[8 * g + 8] & (1u << k);
    block[i] = static_cast<uint8_t>((frame[8 * g + k + 1] & 0x7F) | (top ? kTop : 0));
  }
  for (size_t j = 0; j < 2; ++j) {
    const bool top = frame[kChecksumTopAt] & (1u << j);
    block[kPlainSize + j] = static_cast<uint8_t>((frame[kChecksumAt + j] & 0x7F) | (top ? kTop : 0));
  }
  const uint16_t sum = PlainChecksum(block.data());
  return block[kPlainSize] == (sum & 0xFF) && block[kPlainSize + 1] == (sum >> 8);
}

namespace {

// Position 0 takes only the start byte, 1..3 the expected bytes, 4..299 any byte with bit 7 set,
// and 300 only the end byte.
bool Continues(const TFrameReceiver& rx, uint8_t byte) {
  if (rx.pos == 0) return byte == kFrameStart;
  if (rx.pos <= 3) return byte == rx.expect[rx.pos - 1];
  if (rx.pos < kFrameSize - 1) return (byte & kTop) != 0;
  return byte == kFrameEnd;
}

}  // namespace

bool AcceptFrameByte(TFrameReceiver& rx, uint8_t byte) {
  if (!Continues(rx, byte)) {
    rx.pos = 0;
    if (byte != kFrameStart) return false;
  }
  rx.frame[rx.pos] = byte;
  if (rx.pos == kFrameSize - 1) {
    rx.pos = 0;
    return true;
  }
  ++rx.pos;
  return false;
}

}  // namespace online::block_frame
