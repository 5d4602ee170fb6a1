/*
 * Builds request frames for the register and picks its answers apart, with no I/O of its own.
 * TZelto builds a request with BuildRequestFrame. After reading, it uses FindFrame to locate an
 * answer among the received bytes, UnescapeFrame to undo the stuffing in place, and CheckAnswer to
 * judge the answer and say where its data lies.
 */
#include "tarvex/link/frame.h"

#include <cstring>

namespace orvx::link {

uint8_t CalcChecksum(const uint8_t* data, size_t count) {
  uint8_t sum = 0;
  // Example: bytes 0x01 and 0x02 sum to 0x03, giving checksum 0xFC. The cast wraps 0xFF plus 0x02
  // to 0x01.
  for (size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + data[i]);
  return static_cast<uint8_t>(0xFF - sum);
}

size_t BuildRequestFrame(uint8_t packet_no, int cmd, const uint8_t* data, int count, uint8_t* out) {
  // A negative count is treated as no data.
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  uint8_t plain[kFrameBufferSize];
  size_t len = 0;
  plain[len++] = packet_no;
  plain[len++] = kIdentifier[0];
  plain[len++] = kIdentifier[1];
  // cmd goes out as two ASCII digits: 7 gives '0' '7', and 42 gives '4' '2'.
  plain[len++] = static_cast<uint8_t>('0' + cmd / 10 % 10);
  plain[len++] = static_cast<uint8_t>('0' + cmd % 10);
  if (n > 0) std::memcpy(plain + len, data, n);
  len += n;
  // The checksum covers the packet number, identifier, command digits and data. It is computed
  // before stuffing, so it may itself need escaping.
  plain[len] = CalcChecksum(plain, len);
  ++len;

  size_t out_len = 0;
  out[out_len++] = kDelimiter;
  // Every 0xC0 or 0xDB inside the frame, checksum included, becomes a two-byte escape, so only the
  // outer delimiters carry 0xC0.
  for (size_t i = 0; i < len; ++i) {
    if (plain[i] == kDelimiter) {
      out[out_len++] = kEscape;
      out[out_len++] = kEscapedDelimiter;
    } else if (plain[i] == kEscape) {
      out[out_len++] = kEscape;
      out[out_len++] = kEscapedEscape;
    } else {
      out[out_len++] = plain[i];
    }
  }
  out[out_len++] = kDelimiter;
  return out_len;
}

bool FindFrame(const uint8_t* buf, size_t len, size_t& start, size_t& length) {
  // Bytes before the first delimiter are skipped: for x C0 a b C0 the result is start 1, length 4.
  if (len < 2) return false;
  const void* open = std::memchr(buf, kDelimiter, len);
  if (open == nullptr) return false;
  const size_t first = static_cast<const uint8_t*>(open) - buf;
  const void* close = std::memchr(buf + first + 1, kDelimiter, len - first - 1);
  if (close == nullptr) return false;
  start = first;
  length = static_cast<const uint8_t*>(close) - buf - first + 1;
  return true;
}

size_t UnescapeFrame(uint8_t* frame, size_t len) {
  // Fewer than three bytes hold nothing between the delimiters. Index 0, the opening delimiter,
  // stays in place. Since each escape pair shrinks to one byte, out never passes i.
  if (len < 3) return len;
  size_t out = 1;
  size_t i = 1;
  const size_t end = len - 1;  // the closing delimiter
  while (i < end) {
    // An escape as the last byte before the closing delimiter is copied as it is.
    if (frame[i] == kEscape && i + 1 < end &&
        (frame[i + 1] == kEscapedDelimiter || frame[i + 1] == kEscapedEscape)) {
      frame[out++] = frame[i + 1] == kEscapedDelimiter ? kDelimiter : kEscape;
      i += 2;
    } else {
      frame[out++] = frame[i++];
    }
  }
  // The closing delimiter moves down to follow the last decoded byte.
  frame[out++] = frame[end];
  return out;
}

namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

AnswerVerdict CheckAnswer(const uint8_t* frame, size_t len, uint8_t packet_no) {
  AnswerVerdict v;
  // An empty frame (two adjacent delimiters) has an empty cover and its
  // "checksum" is the opening delimiter itself, so it fails here.
  const size_t cover = len >= 3 ? len - 3 : 0;
  const uint8_t stored = len >= 2 ? frame[len - 2] : kDelimiter;
  if (CalcChecksum(frame + 1, cover) != stored) {
    v.result = -6;
    return v;
  }
  // A short frame is still judged on the header bytes it holds; only what
  // is really missing makes it undecodable. Fields end at the checksum.
  const size_t fields_end = len - 2;
  // With len 4, only frame[1] lies before the checksum: the packet number is checked, the
  // identifier is not, and the length test below gives -9.
  if (fields_end > 1 && frame[1] != packet_no) {
    v.result = -7;
    return v;
  }
  if ((fields_end > 2 && frame[2] != kIdentifier[0]) || (fields_end > 3 && frame[3] != kIdentifier[1])) {
    v.result = -8;
    return v;
  }
  if (len < kMinAnswerLength) {
    v.result = -9;
    return v;
  }
  // Data runs from index 6 to just before the checksum; a 12-byte answer holds 4 data bytes.
  v.data_offset = 6;
  v.data_length = len - kMinAnswerLength;
  if (frame[4] == kStatusData) return v;
  if (frame[4] != kStatusError) {
    v.result = -9;
    return v;
  }
  // Error digits at 5..7 must lie before the checksum.
  if (len < 10 || !IsDigit(frame[5]) || !IsDigit(frame[6]) || !IsDigit(frame[7])) {
    v.result = -9;
    return v;
  }
  // Example: status 'E' with digits '0' '4' '2' gives register error 42 and no data. The digits
  // 000 instead mark the end of the data.
  const int err = (frame[5] - '0') * 100 + (frame[6] - '0') * 10 + (frame[7] - '0');
  if (err != 0) {
    v.result = err;
    v.data_length = 0;
    return v;
  }
  v.end_of_data = true;
  return v;
}

}  // namespace orvx::link
