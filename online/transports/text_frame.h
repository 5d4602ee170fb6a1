// The STX/ETX link's frame: STX, the text (not escaped), ETX and a checksum
// that makes all bytes of the frame sum to 0. Pure functions over bounded
// buffers, the receiving side's byte-by-byte gathering included: a frame
// longer than the receive buffer is gathered to its end but never stored
// past the buffer, and is then judged bad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace online::text_frame {

inline constexpr uint8_t kStx = 0x02;
inline constexpr uint8_t kEtx = 0x03;
inline constexpr uint8_t kAck = 0x06;  // the PC accepts a data frame
inline constexpr uint8_t kNak = 0x15;  // the PC asks for a frame again
inline constexpr size_t kReceiveBufferSize = 4096;
// STX, ETX and the checksum.
inline constexpr size_t kFrameOverhead = 3;

// Two's complement of the 8-bit sum of the bytes.
uint8_t FrameChecksum(const uint8_t* data, size_t count);
// STX, the text's bytes, ETX, checksum.
std::string BuildTextFrame(std::string_view text);

// A frame being gathered.
struct TTextReceiver {
  uint8_t buf[kReceiveBufferSize];
  size_t len = 0;          // bytes stored since the last STX (or since the start)
  bool after_etx = false;  // the next byte is the checksum
  bool overflow = false;   // bytes were left out because the buffer was full
};

// Takes one received byte: an STX starts the buffer over; after an ETX the
// next byte completes the frame and true is returned (the frame is
// rx.buf[0..len), bad when rx.overflow). Bytes before the first STX are
// stored and dropped when it comes.
bool AcceptTextByte(TTextReceiver& rx, uint8_t byte);
// Clears the receiver for the next frame.
void ResetReceiver(TTextReceiver& rx);

enum class TTextVerdict { kBad, kEnd, kData };

// What a gathered frame of `n` bytes is: bad (no STX at the start, no ETX
// before the checksum, or a wrong checksum), the end frame (empty text, or
// text beginning "RFR"), or a data frame whose text is frame[1 .. n-2).
TTextVerdict JudgeTextFrame(const uint8_t* frame, size_t n);

}  // namespace online::text_frame
