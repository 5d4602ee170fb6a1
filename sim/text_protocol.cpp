/*
 * Handles the register's side of one text-protocol conversation on the simulated line. OnUnit gets
 * either a request frame or a single ACK/NAK byte from the line sorter. A valid request is
 * recorded and then, unless a fault silences or refuses it, becomes a list of texts from
 * UploadTexts. current_ holds the frame being offered, with frames_.size() standing for the end
 * frame. An ACK moves to the next frame, any other control byte sends the same one again, and an
 * ACK of the end frame stops the stream. SetFaults re-arms the once-only faults.
 */
#include "sim/text_protocol.h"

#include "sim/text_uploads.h"

namespace orvx::sim {
namespace {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;
const std::string kEndText = "RFR";

uint8_t Sum(const TBytes& bytes) {
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  return sum;
}

}  // namespace

TBytes TextFrame(const std::string& text, bool damage) {
  TBytes f;
  f.reserve(text.size() + 3);
  f.push_back(kStx);
  f.insert(f.end(), text.begin(), text.end());
  f.push_back(kEtx);
  // Negating the running sum makes the whole frame add up to 0 mod 256; for "A", 02 + 41 + 03 =
  // 46, so the checksum is BA, and with `damage` it is BB, so the frame sums to 1.
  f.push_back(static_cast<uint8_t>(-Sum(f) + (damage ? 1 : 0)));
  return f;
}

void TTextFrontEnd::SetFaults(const TTextFaults& faults) {
  faults_ = faults;
  bad_used_ = drop_used_ = oversize_used_ = false;
}

TLineReply TTextFrontEnd::OnUnit(const TLineUnit& unit) {
  if (unit.kind == TUnitKind::kText) return OnRequest(unit.bytes);
  // Any control byte other than ACK is logged as 'N' and treated as NAK.
  const uint8_t control = unit.bytes.front();
  controls_ += control == kAck ? 'A' : 'N';
  // Controls heard outside a stream are still logged, but they get no answer.
  if (!streaming_) return {};
  if (control == kAck) {
    if (current_ == frames_.size()) {
      streaming_ = false;  // the end frame was taken
      return {};
    }
    ++current_;
  }
  // Reached both after an ACK advance and on NAK; a NAK sends the same frame again, whole, because
  // its fault flag is already used.
  return SendCurrent();
}

TLineReply TTextFrontEnd::OnRequest(const TBytes& frame) {
  // A damaged request is not understood; the PC asks again.
  if (frame.size() < 3 || frame[frame.size() - 2] != kEtx || Sum(frame) != 0) return {};
  // Keeps only what lies between STX and the ETX-checksum pair.
  const std::string text(frame.begin() + 1, frame.end() - 2);
  requests_.push_back(text);
  if (faults_.silent) return {};
  if (faults_.refuse) return {{kNak}};
  // A new request replaces any stream in progress; with no texts, the end frame goes out at once.
  frames_ = UploadTexts(model_.State(), text);
  current_ = 0;
  streaming_ = true;
  return SendCurrent();
}

bool TTextFrontEnd::Strikes(int fault_frame, bool& used) const {
  if (used || fault_frame != static_cast<int>(current_) + 1) return false;
  used = true;
  return true;
}

TLineReply TTextFrontEnd::SendCurrent() {
  // The end frame is sent before any fault check, so no fault ever touches it.
  if (current_ == frames_.size()) return {TextFrame(kEndText)};
  const int number = static_cast<int>(current_) + 1;
  // This is checked on every sending, resends included, so NAKs from then on get nothing.
  if (faults_.silent_from_frame > 0 && number >= faults_.silent_from_frame) return {};
  if (faults_.vanish_at_frame == number) return {{}, true};
  if (Strikes(faults_.drop_frame, drop_used_)) return {};
  const std::string& text = frames_[current_];
  if (Strikes(faults_.bad_checksum_frame, bad_used_)) return {TextFrame(text, true)};
  if (Strikes(faults_.oversized_frame, oversize_used_)) {
    std::string long_text = text;
    long_text.resize(kOversizedText, '#');
    return {TextFrame(long_text)};
  }
  return {TextFrame(text)};
}

}  // namespace orvx::sim
