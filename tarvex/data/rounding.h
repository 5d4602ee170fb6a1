// Rounding of amounts before they become whole hundredths or thousandths on
// the wire. Rounding works on the decimal digits the value prints as, so that
// 1,005 rounds like the 1,005 the user typed and not like the binary number
// just below it.
#pragma once

#include <cstdint>

namespace orvx {

// How RoundToDecimals breaks a value that lies between two results.
enum TRoundKind : int {
  rkHalfAwayFromZero = 0,  // also every value other than 1, 2 and 3
  rkTowardZero = 1,
  rkAwayFromZero = 2,
  rkHalfToEven = 3,
};

// `value` rounded to `decimals` decimal places by `kind`; decimals 5 means
// "to the nearest half". The sign is kept aside, so kinds act on the magnitude.
double RoundToDecimals(int decimals, int kind, double value);

// `value` as a whole number of 10^-decimals units (decimals 1 to 3; any other
// decimals take the value as it is), halves away from zero.
int64_t RoundToUnits(int decimals, double value);

}  // namespace orvx
