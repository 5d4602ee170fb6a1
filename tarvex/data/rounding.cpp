/*
 * Rounds amounts to decimal places by working on the decimal digits a double prints as, and turns
 * amounts into whole counts of small units. RoundToDecimals sets the sign aside and handles
 * "nearest half" by doubling. It hands the magnitude to RoundMagnitude, which prints it with
 * std::to_chars, cuts the digit string at the rounding position, decides by kind whether to carry,
 * and parses the rebuilt text with strtod. RoundToUnits first rounds half away at 1 to 3 decimals,
 * scales by 10^decimals, and then rounds the scaled magnitude half away from zero.
 */
#include "tarvex/data/rounding.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace orvx {

namespace {

// Rounds the non-negative finite `a` at `decimals` places on its shortest
// round-trip decimal text.
double RoundMagnitude(double a, int decimals, int kind) {
  char buf[400];
  // Fixed format without a precision gives the shortest text that reads back as `a`, so 1.005
  // prints as "1.005" and not as the digits of the binary value just below it.
  const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed);
  std::string text(buf, res.ptr);
  const auto dot = text.find('.');
  std::string digits = text.substr(0, dot);
  long point = static_cast<long>(digits.size());
  if (dot != std::string::npos) digits += text.substr(dot + 1);

  // Example: "12.345" gives digits "12345" and point 2; with decimals 2, keep is 4, so kept is
  // "1234" and rest is "5".
  long keep = point + decimals;  // digits kept before the rounding position
  // A position left of every digit, such as 12 at decimals -5 (keep -3), gets zeros in front:
  // digits "00012", point 5, keep 0, so the whole number becomes the dropped part.
  if (keep < 0) {
    digits = std::string(static_cast<size_t>(-keep), '0') + digits;
    point -= keep;
    keep = 0;
  }
  // Asking for more places than the text has, such as 1.5 at 3 decimals, pads "15" to "1500", and
  // nothing is dropped.
  if (static_cast<long>(digits.size()) < keep) digits.append(static_cast<size_t>(keep) - digits.size(), '0');
  std::string kept = digits.substr(0, static_cast<size_t>(keep));
  const std::string rest = digits.substr(static_cast<size_t>(keep));

  // Where the dropped digits lie between two results: 0 none, 1 below half,
  // 2 exactly half, 3 above half.
  int position = 0;
  // Example: rest "500" gives 2, "501" or "6" gives 3, "499" gives 1, and "000" or empty gives 0.
  if (rest.find_first_not_of('0') != std::string::npos) {
    if (rest[0] < '5') {
      position = 1;
    } else if (rest[0] > '5' || rest.find_first_not_of('0', 1) != std::string::npos) {
      position = 3;
    } else {
      position = 2;
    }
  }
  bool up = false;
  switch (kind) {
    case rkTowardZero: up = false; break;
    case rkAwayFromZero: up = position != 0; break;
    case rkHalfToEven:
      // An empty kept part, with keep 0, counts as even, so 0.5 at 0 decimals gives 0, 2.5 gives 2
      // and 3.5 gives 4.
      up = position == 3 || (position == 2 && !kept.empty() && (kept.back() - '0') % 2 == 1);
      break;
    // Kind 0 and any kind other than 1 to 3 round half away from the magnitude.
    default: up = position >= 2; break;
  }
  if (up) {
    // The carry turns trailing 9s into 0s. For 9.99 at 1 decimal, kept "99" becomes "00", and the
    // loop runs out, so a '1' goes in front and point moves to 2, giving "10.0".
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<size_t>(i)];
    } else {
      kept = '1' + kept;
      ++point;
    }
  }
  std::string number;
  // `point` counts the kept digits before the decimal point, so they are split there. At zero or
  // negative decimals the zeros restore the magnitude, so 12 at -5 with a carry becomes "100000".
  if (decimals > 0) {
    const std::string whole = kept.substr(0, static_cast<size_t>(point));
    number = (whole.empty() ? std::string("0") : whole) + '.' + kept.substr(static_cast<size_t>(point));
  } else {
    number = kept.empty() ? std::string("0") : kept;
    number.append(static_cast<size_t>(-decimals), '0');
  }
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

double RoundToDecimals(int decimals, int kind, double value) {
  // A zero of either sign gives +0, and NaN and infinities come back unchanged.
  if (value == 0 || !std::isfinite(value)) return value == 0 ? 0 : value;
  const double sign = value < 0 ? -1.0 : 1.0;
  const double a = std::fabs(value);
  // Example: 1.26 doubles to 2.52, rounds to 3 and halves to 1.5. The recursion sees a positive
  // value, so the sign is applied once.
  if (decimals == 5) return sign * (RoundToDecimals(0, kind, 2 * a) / 2);
  return sign * RoundMagnitude(a, decimals, kind);
}

int64_t RoundToUnits(int decimals, double value) {
  double v = value;
  // Kind 0 is half away from zero.
  if (decimals >= 1 && decimals <= 3) v = RoundToDecimals(decimals, 0, value) * std::pow(10.0, decimals);
  // The magnitude is rounded so that negative amounts mirror positive ones;
  // a product such as 114.99999... stands for 115.
  const double a = std::fabs(v);
  const double whole = std::trunc(a);
  // Adds one unit when the fraction is at least 0.5, so the 114.99999... of 1.15 times 100 gives
  // 115, and -1.15 gives -115.
  const double units = whole + (a - whole >= 0.5 ? 1 : 0);
  return static_cast<int64_t>(v < 0 ? -units : units);
}

}  // namespace orvx
