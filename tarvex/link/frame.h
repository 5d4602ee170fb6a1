// The register's framed request/answer format: a request is delimited by
// 0xC0, byte-stuffed like SLIP and closed by a complemented-sum checksum; an
// answer comes back the same way with an 'O' (data) or 'E' (error) status.
// Pure functions over bounded buffers, so every rule can be tested alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvx::link {

inline constexpr uint8_t kDelimiter = 0xC0;
inline constexpr uint8_t kEscape = 0xDB;
inline constexpr uint8_t kEscapedDelimiter = 0xDC;
inline constexpr uint8_t kEscapedEscape = 0xDD;
inline constexpr uint8_t kIdentifier[2] = {0xAA, 0x55};
inline constexpr uint8_t kStatusData = 'O';
inline constexpr uint8_t kStatusError = 'E';

inline constexpr size_t kFrameBufferSize = 1024;
// Largest command data that still fits the buffer when every byte is escaped.
inline constexpr int kMaxRequestData = 507;
// Smallest well-formed answer: delimiters, packet, identifier, status, one
// byte, checksum.
inline constexpr size_t kMinAnswerLength = 8;
inline constexpr size_t kMaxAnswerData = kFrameBufferSize - kMinAnswerLength;

// Complement of the 8-bit wrap-around sum; 0xFF for an empty cover.
uint8_t CalcChecksum(const uint8_t* data, size_t count);

// Builds the escaped request frame in `out` (kFrameBufferSize bytes) and
// returns its length. `count` must be 0..kMaxRequestData, `cmd` 0..99.
size_t BuildRequestFrame(uint8_t packet_no, int cmd, const uint8_t* data, int count, uint8_t* out);

// Finds the first complete frame: the first delimiter opens it, the next one
// closes it. On success `start` and `length` cover both delimiters.
bool FindFrame(const uint8_t* buf, size_t len, size_t& start, size_t& length);

// Undoes the byte stuffing between the delimiters in place; returns the new
// length. A 0xDB followed by any other byte stays as it is.
size_t UnescapeFrame(uint8_t* frame, size_t len);

// What an un-escaped answer frame says.
struct AnswerVerdict {
  int32_t result = 0;      // 0, the register's error number, or -6..-9
  bool end_of_data = false;
  size_t data_offset = 0;  // answer data, meaningful when result is 0
  size_t data_length = 0;
};

// Validates an answer in the fixed order: checksum (-6), packet number (-7),
// identifier (-8), then status and error digits (-9). A frame too short for
// its fields is judged on the header bytes it does hold and is -9 only for
// what is missing.
AnswerVerdict CheckAnswer(const uint8_t* frame, size_t len, uint8_t packet_no);

}  // namespace orvx::link
