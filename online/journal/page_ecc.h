// Journal flash pages carry a 3-byte Hamming code that locates a single
// flipped bit in 512 bytes. PageEcc computes it word-at-a-time (dumps run to
// hundreds of megabytes); CorrectPage repairs what the code can prove.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace online {

constexpr size_t kPageSize = 512;
using TPageEcc = std::array<uint8_t, 3>;

TPageEcc PageEcc(const uint8_t* page);

// Length and ECC groups hold two copies of a 3-byte value in bytes 1..3 and
// 5..7; bytes 0..3 with an even number of one bits select the first copy.
TPageEcc PickCopy(const uint8_t* group);

enum TPageRepair {
  prClean,          // stored and computed codes agree
  prCorrected,      // one data bit was flipped and has been flipped back
  prEccDamaged,     // one bit of the stored code itself flipped; the data is right
  prUncorrectable,  // more than one bit: the page is left as it is
};

// A single data-bit error shows in all 12 bit pairs of the syndrome
// (d0 = d1 xor 0xFF, the nibbles of d2 complementary); only then is the
// bit it names flipped back. Twelve one bits alone do not prove it: many
// double errors give twelve as well.
TPageRepair CorrectPage(uint8_t* page, const TPageEcc& stored, const TPageEcc& computed);

}  // namespace online
