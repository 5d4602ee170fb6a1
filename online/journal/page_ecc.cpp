#include "online/journal/page_ecc.h"

#include <bit>
#include <cstring>

namespace online {
namespace {

// Folding, not popcount: without a popcount instruction in the target that
// would be a library call per bit of the code.
inline unsigned Parity(uint64_t v) {
  v ^= v >> 32;
  v ^= v >> 16;
  v ^= v >> 8;
  v ^= v >> 4;
  return (0x6996u >> (v & 0xF)) & 1;
}

// Masks of the bytes of a loaded 64-bit word whose position in memory (0..7)
// has bit 0, 1 or 2 set.
constexpr uint64_t kPositionBit[3] = {
    std::endian::native == std::endian::little ? 0xFF00FF00FF00FF00ull : 0x00FF00FF00FF00FFull,
    std::endian::native == std::endian::little ? 0xFFFF0000FFFF0000ull : 0x0000FFFF0000FFFFull,
    std::endian::native == std::endian::little ? 0xFFFFFFFF00000000ull : 0x00000000FFFFFFFFull,
};

}  // namespace

TPageEcc PageEcc(const uint8_t* page) {
  // The XOR of the indices of odd-parity bytes has bit k equal to the parity
  // of all bytes whose index has bit k set, so whole words can be folded:
  // index bits 0..2 are the byte position inside a word, bits 3..8 the word number.
  uint64_t words[kPageSize / 8];
  std::memcpy(words, page, kPageSize);
  uint64_t group[8];  // XOR of each run of 8 words
  uint64_t w0 = 0, w1 = 0, w2 = 0;  // word number bits 0..2 across all runs
  for (int g = 0; g < 8; ++g) {
    const uint64_t* w = words + 8 * g;
    const uint64_t odd = w[1] ^ w[3] ^ w[5] ^ w[7];
    const uint64_t bit1 = w[2] ^ w[3] ^ w[6] ^ w[7];
    const uint64_t bit2 = w[4] ^ w[5] ^ w[6] ^ w[7];
    group[g] = odd ^ w[0] ^ w[2] ^ w[4] ^ w[6];
    w0 ^= odd;
    w1 ^= bit1;
    w2 ^= bit2;
  }
  const uint64_t w3 = group[1] ^ group[3] ^ group[5] ^ group[7];
  const uint64_t w4 = group[2] ^ group[3] ^ group[6] ^ group[7];
  const uint64_t w5 = group[4] ^ group[5] ^ group[6] ^ group[7];
  const uint64_t all = w3 ^ group[0] ^ group[2] ^ group[4] ^ group[6];

  unsigned a = 0;
  for (int k = 0; k < 3; ++k) a |= Parity(all & kPositionBit[k]) << k;
  a |= Parity(w0) << 3 | Parity(w1) << 4 | Parity(w2) << 5 | Parity(w3) << 6 | Parity(w4) << 7 |
       Parity(w5) << 8;

  uint64_t fold = all ^ (all >> 32);
  fold ^= fold >> 16;
  fold ^= fold >> 8;
  const auto c = static_cast<uint8_t>(fold);

  uint8_t e1 = static_cast<uint8_t>((a << 3) & 0xFF);
  uint8_t e2 = static_cast<uint8_t>((a >> 1) & 0xF0);
  uint8_t e0;
  if (Parity(c)) {
    e0 = e1 ^ 0xF8;
    e2 |= static_cast<uint8_t>(~(e2 >> 4) & 0x0F);
  } else {
    e0 = e1;
    e2 |= static_cast<uint8_t>(e2 >> 4);
  }
  // Column parities: masks 0x55/0xAA, 0x33/0xCC, 0x0F/0xF0 into bits 0..2.
  e0 |= static_cast<uint8_t>(Parity(c & 0x55) | Parity(c & 0x33) << 1 | Parity(c & 0x0F) << 2);
  e1 |= static_cast<uint8_t>(Parity(c & 0xAA) | Parity(c & 0xCC) << 1 | Parity(c & 0xF0) << 2);
  return {e0, e1, e2};
}

TPageEcc PickCopy(const uint8_t* group) {
  const unsigned ones = std::popcount(static_cast<unsigned>(group[0])) + std::popcount(static_cast<unsigned>(group[1])) +
                        std::popcount(static_cast<unsigned>(group[2])) + std::popcount(static_cast<unsigned>(group[3]));
  return ones % 2 == 0 ? TPageEcc{group[1], group[2], group[3]} : TPageEcc{group[5], group[6], group[7]};
}

TPageRepair CorrectPage(uint8_t* page, const TPageEcc& stored, const TPageEcc& computed) {
  const uint8_t d0 = stored[0] ^ computed[0];
  const uint8_t d1 = stored[1] ^ computed[1];
  const uint8_t d2 = stored[2] ^ computed[2];
  const int ones = std::popcount(static_cast<unsigned>(d0)) + std::popcount(static_cast<unsigned>(d1)) +
                   std::popcount(static_cast<unsigned>(d2));
  if (ones == 0) return prClean;
  if (ones == 1) return prEccDamaged;
  if (d0 == static_cast<uint8_t>(d1 ^ 0xFF) && (d2 >> 4) == (~d2 & 0x0F)) {
    const unsigned index = (d2 & 0xF0) * 2u + (d1 >> 3);
    page[index] ^= static_cast<uint8_t>(1u << (d1 & 7));
    return prCorrected;
  }
  return prUncorrectable;
}

}  // namespace online
