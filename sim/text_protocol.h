// The register's side of the STX/ETX link: a request frame starts a stream
// of data frames, each sent again on NAK and followed by the next on ACK,
// then the end frame "RFR". Faults for the tests: silence, refusal, a frame
// spoiled, lost, oversized or never followed, and a line that goes away.
// Kept apart from the library's frame codec so each checks the other.
#pragma once

#include <string>
#include <vector>

#include "sim/line_sorter.h"
#include "sim/register_model.h"

namespace orvx::sim {

// Data frames are numbered from 1; 0 turns a fault off. Faults on a frame
// act on its first sending only, so the frame sent again is whole.
struct TTextFaults {
  bool silent = false;         // no request is answered
  bool refuse = false;         // every request is answered with NAK, nothing more
  int bad_checksum_frame = 0;  // goes out with a wrong checksum
  int drop_frame = 0;          // is not sent, as if lost on the line
  int oversized_frame = 0;     // goes out longer than any receive buffer
  int silent_from_frame = 0;   // from this frame on nothing more is sent
  int vanish_at_frame = 0;     // the line goes away in its place
};

inline constexpr size_t kOversizedText = 5000;

// STX, text, ETX and the checksum that makes the frame sum to 0; `damage`
// spoils the checksum.
TBytes TextFrame(const std::string& text, bool damage = false);

class TTextFrontEnd {
 public:
  explicit TTextFrontEnd(TRegisterModel& model) : model_(model) {}

  // A request frame, or the PC's ACK or NAK.
  TLineReply OnUnit(const TLineUnit& unit);

  void SetFaults(const TTextFaults& faults);
  // Request texts heard, and the PC's answers in order ('A' ACK, 'N' NAK).
  const std::vector<std::string>& Requests() const { return requests_; }
  const std::string& Controls() const { return controls_; }

 private:
  TLineReply OnRequest(const TBytes& frame);
  TLineReply SendCurrent();
  // True the first time the fault's frame is the current one.
  bool Strikes(int fault_frame, bool& used) const;

  TRegisterModel& model_;
  TTextFaults faults_;
  bool bad_used_ = false, drop_used_ = false, oversize_used_ = false;
  std::vector<std::string> requests_;
  std::string controls_;
  bool streaming_ = false;
  std::vector<std::string> frames_;
  size_t current_ = 0;  // frames_.size() for the end frame
};

}  // namespace orvx::sim
