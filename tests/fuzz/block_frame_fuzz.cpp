// Bytes arriving on the block transport's line as its receiver takes them:
// the first three input bytes are what the answer must begin with, the rest
// is the line. Every completed frame must keep the frame's shape, and its
// block and checksum verdict must survive packing again.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "online/transports/block_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace online::block_frame;
  TFrameReceiver rx;
  if (size < sizeof rx.expect) return 0;
  std::memcpy(rx.expect, data, sizeof rx.expect);
  for (size_t i = sizeof rx.expect; i < size; ++i) {
    if (!AcceptFrameByte(rx, data[i])) {
      if (rx.pos >= kFrameSize) std::abort();
      continue;
    }
    const TFrame& f = rx.frame;
    if (f[0] != kFrameStart || f[kFrameSize - 1] != kFrameEnd || std::memcmp(f.data() + 1, rx.expect, 3) != 0) {
      std::abort();
    }
    for (size_t k = 1; k < kFrameSize - 1; ++k) {
      if (!(f[k] & 0x80)) std::abort();
    }
    // Packing what was unpacked gives the same block and the same verdict.
    TBlock block, again;
    const bool intact = Unpack(f, block);
    TFrame repacked;
    Pack(block, repacked);
    if (Unpack(repacked, again) != intact || again != block) std::abort();
  }
  return 0;
}
