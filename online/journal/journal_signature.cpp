/*
 * Computes journal signatures by XOR-ing the byte stream, read as big-endian 32-bit words, into an
 * accumulator seeded in the header. Pieces may split a word, so up to three pending bytes wait in
 * the carry until the next Add. Text turns the accumulator into eight hex digits; Matches compares
 * them with a stored field.
 */
#include "online/journal/journal_signature.h"

#include <bit>
#include <cstring>

#include "online/journal/zeltoencode.h"

namespace online {
namespace {

// Reverses byte order: neighbouring bytes, then 16-bit pairs, then the 32-bit halves.
inline uint64_t ByteSwap(uint64_t v) {
  v = (v & 0x00FF00FF00FF00FFull) << 8 | (v >> 8 & 0x00FF00FF00FF00FFull);
  v = (v & 0x0000FFFF0000FFFFull) << 16 | (v >> 16 & 0x0000FFFF0000FFFFull);
  return v << 32 | v >> 32;
}

inline uint32_t BigEndianWord(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

void TJournalSigner::Add(std::span<const uint8_t> bytes) {
  size_t i = 0;
  // A word begun by an earlier piece is finished first; the wide loop runs only once the carry is
  // empty, so its words stay aligned with the stream.
  while (FCarryCount != 0 && i < bytes.size()) {
    FCarry[FCarryCount++] = bytes[i++];
    if (FCarryCount == 4) {
      FAccumulator ^= BigEndianWord(FCarry);
      FCarryCount = 0;
    }
  }
  // XOR is order-free: fold eight bytes at a time, then swap once.
  uint64_t wide = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    wide ^= w;
  }
  if constexpr (std::endian::native == std::endian::little) wide = ByteSwap(wide);
  // After the swap each half is one big-endian word: bytes 01..08 give 0x01020304 ^ 0x05060708.
  FAccumulator ^= static_cast<uint32_t>(wide >> 32) ^ static_cast<uint32_t>(wide);
  for (; i < bytes.size(); ++i) {
    FCarry[FCarryCount++] = bytes[i];
    if (FCarryCount == 4) {
      FAccumulator ^= BigEndianWord(FCarry);
      FCarryCount = 0;
    }
  }
}

std::string TJournalSigner::Text() const {
  uint32_t c = FAccumulator;
  if (FCarryCount != 0) {
    // Leftover bytes count as a zero-padded word: AB CD gives 0xABCD0000.
    uint8_t last[4] = {};
    std::memcpy(last, FCarry, FCarryCount);
    c ^= BigEndianWord(last);
  }
  const uint32_t v = std::rotr(c, 12) ^ 0x9A4E6B17u;
  // A value with its top bit set is negative as a signed field and encodes as 0xFF bytes.
  if (v & 0x80000000u) return "FFFFFFFF";
  return HexDigits(v, 4);
}

bool TJournalSigner::Matches(const uint8_t* stored) const {
  const std::string text = Text();
  for (size_t i = 0; i < 8; ++i) {
    uint8_t s = stored[i];
    if (s >= 'a' && s <= 'z') s = static_cast<uint8_t>(s - 32);
    if (s != static_cast<uint8_t>(text[i])) return false;
  }
  return true;
}

std::string JournalSignature(std::span<const uint8_t> bytes) {
  TJournalSigner signer;
  signer.Add(bytes);
  return signer.Text();
}

}  // namespace online
