// The register's side of the framed protocol: requests are found in the
// byte stream, un-stuffed and checked; answers are built and stuffed. Kept
// apart from the program's own codec so each checks the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/register_model.h"

namespace orvx::sim {

using TBytes = std::vector<uint8_t>;

struct TRequest {
  uint8_t packet_no = 0;
  int cmd = 0;
  std::string data;
  TBytes raw;  // the frame as it came off the line, delimiters included
};

// Collects bytes and yields each well-formed request. Bytes outside frames
// and frames with a bad checksum or identifier are dropped, as the register
// ignores them.
class TRequestParser {
 public:
  void Feed(const uint8_t* data, size_t count);
  std::optional<TRequest> Next();
  // Frames dropped as malformed since the start.
  int Dropped() const { return dropped_; }

 private:
  TBytes pending_;
  int dropped_ = 0;
};

// The stuffed answer frame for `answer` to a request numbered `packet_no`.
TBytes BuildAnswerFrame(uint8_t packet_no, const TAnswer& answer);

// Frame helpers shared with the fault injection.
uint8_t Checksum(const uint8_t* data, size_t count);
TBytes Stuff(const TBytes& plain);    // plain content between the delimiters
TBytes Unstuff(const TBytes& frame);  // content between the delimiters

}  // namespace orvx::sim
