// Every journal record and block carries an 8-character signature over its
// bytes and a trailer (the journal's header block, a salt). TJournalSigner
// folds the pieces as they are read, without copying them together.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace online {

class TJournalSigner {
 public:
  // Pieces may have any length; the sequence is folded in big-endian 32-bit
  // words, a final partial word padded with zero bytes.
  void Add(std::span<const uint8_t> bytes);
  void Add(std::string_view bytes) {
    Add(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  // Eight uppercase hexadecimal digits; "FFFFFFFF" for every value with the top
  // bit set (the register writes the value as a signed field).
  std::string Text() const;
  // The stored 8 characters equal Text(), letter case ignored.
  bool Matches(const uint8_t* stored) const;

 private:
  uint32_t FAccumulator = 0x5D21;
  uint8_t FCarry[4] = {};
  size_t FCarryCount = 0;
};

std::string JournalSignature(std::span<const uint8_t> bytes);

}  // namespace online
