// Bytes arriving on the line as the link gathers them: the frame search, the
// un-stuffing and the answer checks, which must never read past the frame.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tarvex/link/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvx::link;
  if (size < 1) return 0;
  const uint8_t packet_no = data[0];
  uint8_t buf[kFrameBufferSize] = {};
  const size_t n = size - 1 < kFrameBufferSize ? size - 1 : kFrameBufferSize;
  std::memcpy(buf, data + 1, n);
  size_t start = 0, len = 0;
  if (!FindFrame(buf, n, start, len)) return 0;
  std::memmove(buf, buf + start, len);
  len = UnescapeFrame(buf, len);
  const AnswerVerdict v = CheckAnswer(buf, len, packet_no);
  if (v.result == 0 && v.data_offset + v.data_length + 2 != len) std::abort();
  if (v.result < -9 || v.result == -1 || v.result > 999) std::abort();
  return 0;
}
