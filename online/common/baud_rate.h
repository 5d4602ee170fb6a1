// The speeds the register's transports and loader know, as the index the
// exports and the protocols pass around, and the resend count they accept.
#pragma once

#include <cstdint>

namespace online {

enum TBaudRate : int32_t { tbr9600 = 0, tbr19200 = 1, tbr38400 = 2, tbr57600 = 3, tbr115200 = 4 };

inline constexpr int kBaudRateCount = 5;
inline constexpr int32_t kBaudRateSpeeds[kBaudRateCount] = {9600, 19200, 38400, 57600, 115200};

// Bit/s of an index; an index outside the table reads as tbr9600.
constexpr int32_t BaudRateSpeed(TBaudRate rate) {
  return rate >= 0 && rate < kBaudRateCount ? kBaudRateSpeeds[rate] : kBaudRateSpeeds[tbr9600];
}

// Resends allowed after a first send: 0 to 10.
using TRetryCount = int32_t;
inline constexpr TRetryCount kMaxRetryCount = 10;

// A resend count brought into 0..10.
constexpr TRetryCount ClampRetryCount(int32_t n) { return n < 0 ? 0 : n > kMaxRetryCount ? kMaxRetryCount : n; }

}  // namespace online
