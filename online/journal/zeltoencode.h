// Journal and fiscal-memory records pack their fields as hexadecimal BCD,
// big-endian numbers with a sign convention of their own, and zero-ended
// texts. TZeltoencode reads and writes them with bounds checked on every field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace online {

// A field that does not fit the bytes it is read from or written to.
class EFieldRange : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// Field kinds, numbered as the record layouts name them.
enum TFieldKind : int { fkHex = 0, fkNumber = 2, fkText = 3, fkInteger = 8 };

class TZeltoencode {
 public:
  // After each field read or written, advance the caller's position by its length.
  bool Isinclen = true;

  // Kind 0: two uppercase hexadecimal digits per byte (BCD 0x26 gives "26").
  std::string DecodeHex(std::span<const uint8_t> bytes, size_t& position, size_t length) const;
  // Kind 2, exactly: N when the first byte's top bit is clear, -(N + 1) when
  // it is set, N the big-endian unsigned value; the field's value is this
  // count of 10^-decimals units. Length 1..7.
  int64_t DecodeUnits(std::span<const uint8_t> bytes, size_t& position, size_t length) const;
  // Kind 2 as a number: DecodeUnits / 10^decimals. Length 1..8.
  double DecodeNumber(std::span<const uint8_t> bytes, size_t& position, int decimals, size_t length) const;
  // Kind 3: the bytes up to the first zero (at most length), 0x01 read as a blank.
  std::string DecodeText(std::span<const uint8_t> bytes, size_t& position, size_t length) const;
  // Kind 8: up to 4 bytes big-endian as a 32-bit two's-complement value.
  int32_t DecodeInteger(std::span<const uint8_t> bytes, size_t& position, size_t length) const;

  // Kind 2: value x 10^decimals rounded half to even, written as hexadecimal
  // of at least 2 x length digits whose first length digit pairs become the
  // bytes; a negative value becomes 0xFF bytes.
  void EncodeNumber(double value, int decimals, size_t length, std::span<uint8_t> target,
                    size_t& position) const;
  // Kind 3: the text's bytes, at most length, the rest of the field zero.
  void EncodeText(std::string_view text, size_t length, std::span<uint8_t> target, size_t& position) const;

 private:
  void Advance(size_t& position, size_t length) const {
    if (Isinclen) position += length;
  }
};

// A non-negative count as 2 x length uppercase hexadecimal digits, the way
// kind 2 then kind 3 write it (a plain journal's record length: 600 -> "00000258").
std::string HexDigits(uint64_t value, size_t length);

}  // namespace online
