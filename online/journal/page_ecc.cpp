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

// For each XOR of all bytes: the column parities of masks 0x55, 0x33, 0x0F
// in bits 0..2 and of 0xAA, 0xCC, 0xF0 in bits 3..5; bit 7 the parity of all.
constexpr auto kColumnBits = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned c = 0; c < 256; ++c) {
    auto p = [c](unsigned mask) { return static_cast<unsigned>(std::popcount(c & mask) & 1); };
    t[c] = static_cast<uint8_t>(p(0x55) | p(0x33) << 1 | p(0x0F) << 2 | p(0xAA) << 3 | p(0xCC) << 4 |
                                p(0xF0) << 5 | p(0xFF) << 7);
  }
  return t;
}();

#if defined(__GNUC__) || defined(__clang__)
// Two words side by side; compilers keep it in one vector register.
typedef uint64_t TWordPair __attribute__((vector_size(16)));
#endif

// XOR of all N lanes of a page, and for each bit k of the lane number the
// XOR of the lanes whose number has it set. Lanes are loaded one by one:
// copying the page out first cost more than folding it.
template <typename TLane, size_t N>
struct TLanes {
  static constexpr size_t kBits = std::bit_width(N) - 1;
  static_assert(N >= 8 && N <= 64 && N == (size_t{1} << kBits));

  TLane all;
  TLane bit[kBits];

  static TLane Load(const uint8_t* p) {
    TLane v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }

  explicit TLanes(const uint8_t* page) {
    TLane group[8] = {};  // XOR of each run of 8 lanes
    TLane b0 = {}, b1 = {}, b2 = {};  // lane number bits 0..2 across all runs
    for (size_t g = 0; g < N / 8; ++g) {
      const uint8_t* p = page + g * 8 * sizeof(TLane);
      const TLane x0 = Load(p), x1 = Load(p + sizeof(TLane)), x2 = Load(p + 2 * sizeof(TLane)),
                  x3 = Load(p + 3 * sizeof(TLane)), x4 = Load(p + 4 * sizeof(TLane)),
                  x5 = Load(p + 5 * sizeof(TLane)), x6 = Load(p + 6 * sizeof(TLane)),
                  x7 = Load(p + 7 * sizeof(TLane));
      const TLane odd = x1 ^ x3 ^ x5 ^ x7;
      b0 ^= odd;
      b1 ^= x2 ^ x3 ^ x6 ^ x7;
      b2 ^= x4 ^ x5 ^ x6 ^ x7;
      group[g] = odd ^ x0 ^ x2 ^ x4 ^ x6;
    }
    bit[0] = b0, bit[1] = b1, bit[2] = b2;
    // Runs beyond N / 8 are zero, so the run number bits fold the same way.
    const TLane odd = group[1] ^ group[3] ^ group[5] ^ group[7];
    if constexpr (kBits > 3) bit[3] = odd;
    if constexpr (kBits > 4) bit[4] = group[2] ^ group[3] ^ group[6] ^ group[7];
    if constexpr (kBits > 5) bit[5] = group[4] ^ group[5] ^ group[6] ^ group[7];
    all = odd ^ group[0] ^ group[2] ^ group[4] ^ group[6];
  }
};

}  // namespace

TPageEcc PageEcc(const uint8_t* page) {
  // The XOR of the indices of odd-parity bytes has bit k equal to the parity
  // of all bytes whose index has bit k set, so whole words can be folded:
  // index bits 0..2 are the byte position inside a word, bits 3..8 the word number.
  uint64_t all, w0, w1, w2, w3, w4, w5;
#if defined(__GNUC__) || defined(__clang__)
  // Two words per lane: lane element 1 is word-number bit 0, lane numbers carry bits 1..5.
  TLanes<TWordPair, kPageSize / 16> folded(page);
  all = folded.all[0] ^ folded.all[1];
  w0 = folded.all[1];
  w1 = folded.bit[0][0] ^ folded.bit[0][1];
  w2 = folded.bit[1][0] ^ folded.bit[1][1];
  w3 = folded.bit[2][0] ^ folded.bit[2][1];
  w4 = folded.bit[3][0] ^ folded.bit[3][1];
  w5 = folded.bit[4][0] ^ folded.bit[4][1];
#else
  TLanes<uint64_t, kPageSize / 8> folded(page);
  all = folded.all;
  w0 = folded.bit[0], w1 = folded.bit[1], w2 = folded.bit[2];
  w3 = folded.bit[3], w4 = folded.bit[4], w5 = folded.bit[5];
#endif

  unsigned a = 0;
  for (int k = 0; k < 3; ++k) a |= Parity(all & kPositionBit[k]) << k;
  a |= Parity(w0) << 3 | Parity(w1) << 4 | Parity(w2) << 5 | Parity(w3) << 6 | Parity(w4) << 7 |
       Parity(w5) << 8;

  uint64_t fold = all ^ (all >> 32);
  fold ^= fold >> 16;
  fold ^= fold >> 8;
  const auto c = static_cast<uint8_t>(fold);

  const uint8_t column = kColumnBits[c];
  uint8_t e1 = static_cast<uint8_t>((a << 3) & 0xFF);
  uint8_t e2 = static_cast<uint8_t>((a >> 1) & 0xF0);
  uint8_t e0;
  if (column & 0x80) {
    e0 = e1 ^ 0xF8;
    e2 |= static_cast<uint8_t>(~(e2 >> 4) & 0x0F);
  } else {
    e0 = e1;
    e2 |= static_cast<uint8_t>(e2 >> 4);
  }
  e0 |= static_cast<uint8_t>(column & 7);
  e1 |= static_cast<uint8_t>((column >> 3) & 7);
  return {e0, e1, e2};
}

TPageEcc PickCopy(const uint8_t* group) {
  // The parity of the four bytes' one bits is the parity of their XOR.
  const unsigned folded = group[0] ^ group[1] ^ group[2] ^ group[3];
  return Parity(folded) == 0 ? TPageEcc{group[1], group[2], group[3]} : TPageEcc{group[5], group[6], group[7]};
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
