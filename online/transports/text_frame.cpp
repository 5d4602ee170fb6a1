/*
 * Builds outgoing STX/ETX frames and checks incoming ones. The sender appends a checksum computed
 * over the whole frame. The receiver gathers bytes through AcceptTextByte until the byte after
 * ETX, after which the caller judges the buffer and must call ResetReceiver before the next frame.
 */
#include "online/transports/text_frame.h"

#include <cstring>

namespace online::text_frame {

uint8_t FrameChecksum(const uint8_t* data, size_t count) {
  uint8_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + data[i]);
  // For STX 0x02, 'A' 0x41 and ETX 0x03 the sum is 0x46, giving 0xBA, and the frame then sums to
  // 0x100, i.e. 0; a sum of 0 yields 0x100, which the cast turns into 0.
  return static_cast<uint8_t>(0x100 - sum);
}

std::string BuildTextFrame(std::string_view text) {
  std::string frame;
  frame.reserve(text.size() + kFrameOverhead);
  frame += static_cast<char>(kStx);
  frame += text;
  frame += static_cast<char>(kEtx);
  // The checksum covers the STX and ETX already in the frame.
  frame += static_cast<char>(FrameChecksum(reinterpret_cast<const uint8_t*>(frame.data()), frame.size()));
  return frame;
}

namespace {

void Store(TTextReceiver& rx, uint8_t byte) {
  if (rx.len < kReceiveBufferSize) {
    rx.buf[rx.len++] = byte;
  } else {
    // The byte is dropped and len stays at the buffer size.
    rx.overflow = true;
  }
}

}  // namespace

bool AcceptTextByte(TTextReceiver& rx, uint8_t byte) {
  // after_etx stays set until ResetReceiver, so without a reset every later byte is stored and
  // reported as complete.
  if (rx.after_etx) {
    Store(rx, byte);
    return true;
  }
  if (byte == kStx) {
    rx.len = 0;
    rx.overflow = false;
  } else if (byte == kEtx) {
    rx.after_etx = true;
  }
  Store(rx, byte);
  return false;
}

void ResetReceiver(TTextReceiver& rx) {
  rx.len = 0;
  rx.after_etx = false;
  rx.overflow = false;
}

TTextVerdict JudgeTextFrame(const uint8_t* frame, size_t n) {
  // The byte before the last must be ETX, because the last byte is the checksum.
  if (n < kFrameOverhead || frame[0] != kStx || frame[n - 2] != kEtx) return TTextVerdict::kBad;
  uint8_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + frame[i]);
  if (sum != 0) return TTextVerdict::kBad;
  const size_t text_len = n - kFrameOverhead;
  // A text starting with "RFR" is the end frame even when it carries more text.
  if (text_len >= 3 && std::memcmp(frame + 1, "RFR", 3) == 0) return TTextVerdict::kEnd;
  return text_len > 0 ? TTextVerdict::kData : TTextVerdict::kEnd;
}

}  // namespace online::text_frame
