// Bytes arriving on the STX/ETX link as its receiver takes them: frames of
// any length, noise, stray STX and ETX. Nothing may be stored past the
// receive buffer, and every verdict must agree with the frame it judged.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "online/transports/text_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace online::text_frame;
  static TTextReceiver rx;
  ResetReceiver(rx);
  for (size_t i = 0; i < size; ++i) {
    const bool complete = AcceptTextByte(rx, data[i]);
    if (rx.len > kReceiveBufferSize) std::abort();
    if (!complete) continue;
    if (!rx.overflow) {
      const TTextVerdict v = JudgeTextFrame(rx.buf, rx.len);
      if (v != TTextVerdict::kBad && (rx.len < kFrameOverhead || rx.buf[0] != kStx)) std::abort();
      if (v == TTextVerdict::kData && rx.len == kFrameOverhead) std::abort();
    }
    ResetReceiver(rx);
  }
  return 0;
}
