/*
 * Builds and decodes the catalogue exchange's frames without doing any I/O. A request goes out as
 * BuildRequest's bytes. Received bytes gather in a bounded window through AppendReceived,
 * LastFrame cuts the newest complete frame from it, and UnpackAnswer or RawAnswer turns that frame
 * into answer data.
 */
#include "online/kv9/kv9_frame.h"

#include <algorithm>

namespace online::kv9_frame {
namespace {

constexpr uint8_t kLastSequence = 99;

// C0 becomes DB DC and DB becomes DB DD, so a lone C0 inside a frame can only be a delimiter.
void PutEscaped(TBytes& out, uint8_t b) {
  if (b == kEnd || b == kEsc) {
    out.push_back(kEsc);
    out.push_back(b == kEnd ? kEscEnd : kEscEsc);
  } else {
    out.push_back(b);
  }
}

}  // namespace

// The sum wraps at 8 bits. For example, 01 AA 55 sums to 0x100, kept as 00, so the checksum is FF.
uint8_t Checksum(const uint8_t* data, size_t count) {
  uint8_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + data[i]);
  return static_cast<uint8_t>(0xFF - sum);
}

uint8_t NextSequence(uint8_t seq) {
  return static_cast<uint8_t>(seq % kLastSequence + 1);
}

TBytes BuildRequest(uint8_t seq, std::span<const uint8_t> payload) {
  TBytes plain = {seq, kIdentifier[0], kIdentifier[1]};
  plain.insert(plain.end(), payload.begin(), payload.end());
  plain.push_back(Checksum(plain.data(), plain.size()));
  TBytes out;
  // In the worst case every plain byte is escaped into two, plus the opening delimiter and the
  // closing ones.
  out.reserve(2 * plain.size() + 1 + kClosingDelimiters);
  out.push_back(kEnd);
  for (uint8_t b : plain) PutEscaped(out, b);
  out.insert(out.end(), kClosingDelimiters, kEnd);
  return out;
}

std::span<const uint8_t> LastFrame(std::span<const uint8_t> raw) {
  // A frame is judged only once the last byte received is C0. C0 01 02 C0 C0 gives C0 01 02 C0,
  // while C0 01 02 gives nothing yet.
  if (raw.empty() || raw.back() != kEnd) return {};
  size_t content_end = raw.size();
  while (content_end > 0 && raw[content_end - 1] == kEnd) --content_end;
  size_t content_begin = content_end;
  while (content_begin > 0 && raw[content_begin - 1] != kEnd) --content_begin;
  if (content_begin == 0 || content_begin == content_end) return {};
  // One delimiter on each side.
  return raw.subspan(content_begin - 1, content_end - content_begin + 2);
}

TBytes UnpackAnswer(std::span<const uint8_t> frame) {
  if (frame.size() < kMinFrame) return {};
  TBytes u;
  u.reserve(frame.size());
  // The first and last bytes are delimiters and are skipped. An escape must be followed by DC or
  // DD lying inside the frame.
  for (size_t i = 1; i + 1 < frame.size(); ++i) {
    if (frame[i] != kEsc) {
      u.push_back(frame[i]);
      continue;
    }
    if (i + 2 >= frame.size() || (frame[i + 1] != kEscEnd && frame[i + 1] != kEscEsc)) return {};
    u.push_back(frame[++i] == kEscEnd ? kEnd : kEsc);
  }
  // Sequence byte, identifier, at least one data byte, checksum.
  if (u.size() < 5 || u.size() - 4 > kMaxAnswer) return {};
  if (Checksum(u.data(), u.size() - 1) != u.back() || u[1] != kIdentifier[0] || u[2] != kIdentifier[1])
    return {};
  return TBytes(u.begin() + 3, u.end() - 1);
}

TBytes RawAnswer(std::span<const uint8_t> frame) {
  if (frame.size() < kMinFrame || frame.size() - 4 > kMaxAnswer) return {};
  return TBytes(frame.begin() + 3, frame.end() - 1);
}

void AppendReceived(TBytes& raw, const uint8_t* bytes, size_t count) {
  if (count >= kRawWindow) {
    raw.assign(bytes + (count - kRawWindow), bytes + count);
    return;
  }
  // Only the oldest bytes that would overflow are dropped. With 4000 kept and 200 arriving, 3896
  // stay and the total is 4096.
  const size_t keep = std::min(raw.size(), kRawWindow - count);
  raw.erase(raw.begin(), raw.end() - static_cast<std::ptrdiff_t>(keep));
  raw.insert(raw.end(), bytes, bytes + count);
}

}  // namespace online::kv9_frame
