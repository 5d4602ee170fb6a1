// Bytes arriving for a catalogue command, in pieces as the port hands them
// over: the receive window stays bounded, and an answer is only ever taken
// from a last frame that really lies at the end of what came.
#include <cstdint>
#include <cstdlib>

#include "online/kv9/kv9_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace online::kv9_frame;
  TBytes raw;
  // The first byte cuts the input into pieces of that size.
  const size_t piece = size > 0 ? data[0] % 64 + 1 : 1;
  for (size_t at = size > 0 ? 1 : 0; at < size; at += piece) {
    const size_t n = at + piece <= size ? piece : size - at;
    AppendReceived(raw, data + at, n);
    if (raw.size() > kRawWindow) std::abort();
    const auto frame = LastFrame(raw);
    if (frame.empty()) continue;
    if (frame.front() != kEnd || frame.back() != kEnd ||
        frame.data() + frame.size() > raw.data() + raw.size()) {
      std::abort();
    }
    if (UnpackAnswer(frame).size() > kMaxAnswer || RawAnswer(frame).size() > kMaxAnswer) std::abort();
  }
  return 0;
}
