// The catalogue exchange's frame. A request is C0, the escaped plain frame
// (sequence, AA 55, the two code digits, the caller's data, checksum) and
// three C0; an answer is C0, escaped bytes, C0. Received bytes pile up across
// resends, so an answer is judged by the last complete frame among them.
// Pure functions over bounded buffers; the Controller does the I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace online::kv9_frame {

using TBytes = std::vector<uint8_t>;

inline constexpr uint8_t kEnd = 0xC0;
inline constexpr uint8_t kEsc = 0xDB;
inline constexpr uint8_t kEscEnd = 0xDC;
inline constexpr uint8_t kEscEsc = 0xDD;
inline constexpr uint8_t kIdentifier[2] = {0xAA, 0x55};
inline constexpr size_t kClosingDelimiters = 3;

// The caller's data of one request, at most.
inline constexpr size_t kMaxRequestData = 1024;
// Decoded bytes of one answer, at most: a longer one counts as damaged.
inline constexpr size_t kMaxAnswer = 1024;
// Received bytes kept while waiting: enough for the longest answer escaped
// throughout; older bytes give way to newer ones.
inline constexpr size_t kRawWindow = 4096;
// A frame shorter than this (delimiters included) holds no answer.
inline constexpr size_t kMinFrame = 7;

// 0xFF minus the 8-bit sum of the bytes.
uint8_t Checksum(const uint8_t* data, size_t count);
// The sequence number after `seq`: 1..99, 1 again after 99 (and after 0).
uint8_t NextSequence(uint8_t seq);
// The wire form of a request carrying `payload` (code digits and data).
TBytes BuildRequest(uint8_t seq, std::span<const uint8_t> payload);

// The last complete frame in `raw`: one C0, the bytes between the last two
// runs of C0, one C0. Empty when `raw` does not end in C0 or holds no such
// frame yet.
std::span<const uint8_t> LastFrame(std::span<const uint8_t> raw);
// The answer data of a frame from LastFrame: unescaped, with the sequence
// byte, identifier and checksum removed. Empty when the frame is short or
// bad (checksum, identifier, an undefined escape pair, longer than kMaxAnswer).
TBytes UnpackAnswer(std::span<const uint8_t> frame);
// The frame's bytes from the fourth to the last-but-one, as received (the
// generic PLU block command's answer).
TBytes RawAnswer(std::span<const uint8_t> frame);

// Appends `bytes` to the received bytes, keeping the newest kRawWindow.
void AppendReceived(TBytes& raw, const uint8_t* bytes, size_t count);

}  // namespace online::kv9_frame
