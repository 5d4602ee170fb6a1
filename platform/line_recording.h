// A recording of a serial line, so a fault seen only at a customer's register
// can be replayed at the desk. One text format, versioned, for every
// recorder and player. A line per burst: what one write handed to the
// driver, or what one read returned.
//
//   # orvx-line-recording 1
//   <time> > C0 01 AA 55 38 36 91 C0      (to the register)
//   <time> < C0 01 AA 55 4F 30 ...        (from the register)
//   <time> = open /dev/ttyS0 9600         (an event: open, speed, close)
//
// <time> is the monotonic clock in microseconds (only differences count);
// bytes are two upper-case hex digits, and "**" stands for a byte withheld
// because it carried a secret. Lines starting with '#' are comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvx {

inline constexpr std::string_view kLineRecordingHeader = "# orvx-line-recording 1";
// A byte of a burst that the recording withholds.
inline constexpr int kWithheldByte = -1;

enum class TLineDirection { kToRegister, kFromRegister };

struct TLineBurst {
  int64_t time_us = 0;
  TLineDirection direction = TLineDirection::kToRegister;
  std::vector<int> bytes;  // 0..255, or kWithheldByte
  size_t line = 0;         // in the file it was read from; 0 otherwise
};

// "<time> > HH HH ..." without a line end.
std::string FormatLineBurst(const TLineBurst& burst);
// "<time> = <text>" without a line end.
std::string FormatLineEvent(int64_t time_us, std::string_view text);

// Reads the bursts of a recording (events and comments are skipped). False,
// with `error` naming the line, for a text that is not a recording of this
// version or has a malformed line.
bool ParseLineRecording(std::string_view text, std::vector<TLineBurst>& bursts, std::string& error);

}  // namespace orvx
