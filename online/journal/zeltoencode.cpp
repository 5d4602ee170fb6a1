/*
 * Reads and writes packed record fields in byte spans. Every reader and writer first calls Require
 * to check that the field lies inside the span, then reads or writes `length` bytes at `position`,
 * and Advance then moves the caller's position by `length` only while Isinclen is set. HexDigits
 * chains three of these calls: a number is encoded, its bytes are read back as hex digits, and
 * those digits are written as text.
 */
#include "online/journal/zeltoencode.h"

#include <cmath>

namespace online {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Testing `position > size` first keeps `size - position` from wrapping. Comparing against the
// room that is left, rather than testing `position + length`, cannot overflow. Example: size 10,
// position 8, length 3 gives 3 > 2, so it throws.
void Require(std::span<const uint8_t> bytes, size_t position, size_t length) {
  if (position > bytes.size() || length > bytes.size() - position) throw EFieldRange("field beyond its record");
}

}  // namespace

// Each byte yields its high nibble's digit, then its low nibble's digit: 0x2A gives "2A".
std::string TZeltoencode::DecodeHex(std::span<const uint8_t> bytes, size_t& position, size_t length) const {
  Require(bytes, position, length);
  std::string out;
  out.reserve(2 * length);
  for (size_t i = 0; i < length; ++i) {
    out += kHex[bytes[position + i] >> 4];
    out += kHex[bytes[position + i] & 15];
  }
  Advance(position, length);
  return out;
}

// The 7-byte limit keeps n below 2^56, so the shifts never overflow int64_t. n includes the sign
// bit, so one byte 0x80 gives -(128 + 1) = -129, and 0xFF gives -256.
int64_t TZeltoencode::DecodeUnits(std::span<const uint8_t> bytes, size_t& position, size_t length) const {
  if (length < 1 || length > 7) throw EFieldRange("number field length");
  Require(bytes, position, length);
  int64_t n = 0;
  for (size_t i = 0; i < length; ++i) n = (n << 8) | bytes[position + i];
  const bool negative = (bytes[position] & 0x80) != 0;
  Advance(position, length);
  return negative ? -(n + 1) : n;
}

// With 8 bytes, n fills uint64_t, and values above 2^53 round when they become a double. Example:
// bytes 01 2C with decimals 2 give 300 / 100 = 3.0.
double TZeltoencode::DecodeNumber(std::span<const uint8_t> bytes, size_t& position, int decimals,
                                  size_t length) const {
  if (length < 1 || length > 8) throw EFieldRange("number field length");
  Require(bytes, position, length);
  uint64_t n = 0;
  for (size_t i = 0; i < length; ++i) n = (n << 8) | bytes[position + i];
  const bool negative = (bytes[position] & 0x80) != 0;
  Advance(position, length);
  const double value = negative ? -(static_cast<double>(n) + 1.0) : static_cast<double>(n);
  return value / std::pow(10.0, decimals);
}

// Reading stops at a zero byte, but the position still moves past the whole field.
std::string TZeltoencode::DecodeText(std::span<const uint8_t> bytes, size_t& position, size_t length) const {
  Require(bytes, position, length);
  std::string out;
  for (size_t i = 0; i < length && bytes[position + i] != 0; ++i) {
    const uint8_t c = bytes[position + i];
    out += c == 0x01 ? ' ' : static_cast<char>(c);
  }
  Advance(position, length);
  return out;
}

// Fields shorter than 4 bytes are not sign-extended: one byte 0xFF gives 255, while FF FF FF FE
// gives -2.
int32_t TZeltoencode::DecodeInteger(std::span<const uint8_t> bytes, size_t& position, size_t length) const {
  if (length < 1 || length > 4) throw EFieldRange("integer field length");
  Require(bytes, position, length);
  uint32_t n = 0;
  for (size_t i = 0; i < length; ++i) n = (n << 8) | bytes[position + i];
  Advance(position, length);
  return static_cast<int32_t>(n);
}

void TZeltoencode::EncodeNumber(double value, int decimals, size_t length, std::span<uint8_t> target,
                                size_t& position) const {
  if (length < 1 || length > 8) throw EFieldRange("number field length");
  Require(target, position, length);
  // nearbyint rounds halves to even in the default rounding mode.
  const double scaled = std::nearbyint(value * std::pow(10.0, decimals));
  if (!(scaled >= 0)) {  // negative (or not a number): all 0xFF, as the register writes it
    for (size_t i = 0; i < length; ++i) target[position + i] = 0xFF;
  } else {
    // The literal rounds to 2^64 as a double, so any scaled value at or above it is clamped to
    // UINT64_MAX rather than converted out of range.
    const uint64_t v = scaled >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(scaled);
    // Digits beyond the field keep the most significant ones.
    std::string digits;
    // This builds the hex digits of v, most significant first; zero yields no digits and is then
    // padded to all zeros.
    for (uint64_t x = v; x != 0; x >>= 4) digits.insert(digits.begin(), kHex[x & 15]);
    // Example: 600 with length 4 gives "258", padded to "00000258", so the bytes are 00 00 02 58.
    // With 0x12345 and length 2, only "1234" is used, giving 12 34.
    if (digits.size() < 2 * length) digits.insert(0, 2 * length - digits.size(), '0');
    auto nibble = [](char c) { return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); };
    for (size_t i = 0; i < length; ++i)
      target[position + i] = static_cast<uint8_t>(nibble(digits[2 * i]) << 4 | nibble(digits[2 * i + 1]));
  }
  Advance(position, length);
}

// Text longer than the field is cut at `length`.
void TZeltoencode::EncodeText(std::string_view text, size_t length, std::span<uint8_t> target,
                              size_t& position) const {
  Require(target, position, length);
  for (size_t i = 0; i < length; ++i)
    target[position + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
  Advance(position, length);
}

// EncodeNumber rejects lengths above 8 before writing, so bytes[8] and text[16] hold the 2 ×
// length digits. For 600 and length 4, the bytes 00 00 02 58 are read back as "00000258".
std::string HexDigits(uint64_t value, size_t length) {
  TZeltoencode codec;
  uint8_t bytes[8] = {};
  size_t pos = 0;
  codec.EncodeNumber(static_cast<double>(value), 0, length, std::span<uint8_t>(bytes, length), pos);
  // Each call advanced pos by `length`, so it is reset before the next span is read from its
  // start.
  pos = 0;
  std::string digits = codec.DecodeHex(std::span<const uint8_t>(bytes, length), pos, length);
  uint8_t text[16] = {};
  pos = 0;
  codec.EncodeText(digits, 2 * length, std::span<uint8_t>(text, 2 * length), pos);
  return std::string(reinterpret_cast<const char*>(text), 2 * length);
}

}  // namespace online
