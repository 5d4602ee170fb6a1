/*
 * Implements the register's end of the framed protocol. TRequestParser::Feed appends line bytes to
 * pending_. Each call to Next cuts out the next C0-delimited frame, un-stuffs it and checks it
 * before returning a TRequest; malformed frames are only counted. BuildAnswerFrame goes the other
 * way: it lays out packet number, identifier, status and data, appends the checksum and stuffs the
 * whole. Checksum, Stuff and Unstuff are the shared pieces of both directions.
 */
#include "sim/framed_protocol.h"

#include <algorithm>

namespace orvx::sim {
namespace {

constexpr uint8_t kEnd = 0xC0;
constexpr uint8_t kEsc = 0xDB;
constexpr uint8_t kEscEnd = 0xDC;
constexpr uint8_t kEscEsc = 0xDD;
// Nothing the tools send comes near this; a stream without a frame this long
// is noise.
constexpr size_t kMaxPending = 4096;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// The unsigned accumulator is cut to its low byte and inverted, so bytes 01 02 sum to 3 and give
// checksum 0xFC.
uint8_t Checksum(const uint8_t* data, size_t count) {
  unsigned sum = 0;
  for (size_t i = 0; i < count; ++i) sum += data[i];
  return static_cast<uint8_t>(~sum);
}

// Each C0 and DB in the content becomes DB DC or DB DD, so the only C0 bytes in the result are the
// opening and closing delimiters.
TBytes Stuff(const TBytes& plain) {
  TBytes out;
  out.reserve(plain.size() + 8);
  out.push_back(kEnd);
  for (uint8_t b : plain) {
    if (b == kEnd || b == kEsc) {
      out.push_back(kEsc);
      out.push_back(b == kEnd ? kEscEnd : kEscEsc);
    } else {
      out.push_back(b);
    }
  }
  out.push_back(kEnd);
  return out;
}

// The first and last bytes are taken as delimiters and skipped. An escape pair is decoded only
// when its second byte still lies before the closing delimiter and is DC or DD; any other DB is
// kept as it is.
TBytes Unstuff(const TBytes& frame) {
  TBytes out;
  for (size_t i = 1; i + 1 < frame.size(); ++i) {
    if (frame[i] == kEsc && i + 2 < frame.size() && (frame[i + 1] == kEscEnd || frame[i + 1] == kEscEsc)) {
      out.push_back(frame[++i] == kEscEnd ? kEnd : kEsc);
    } else {
      out.push_back(frame[i]);
    }
  }
  return out;
}

// Only the newest kMaxPending bytes are kept, so a stream that grows past 4096 bytes without a
// complete frame loses its oldest bytes.
void TRequestParser::Feed(const uint8_t* data, size_t count) {
  pending_.insert(pending_.end(), data, data + count);
  if (pending_.size() > kMaxPending) pending_.erase(pending_.begin(), pending_.end() - kMaxPending);
}

std::optional<TRequest> TRequestParser::Next() {
  for (;;) {
    // Everything before the first delimiter is noise and is erased. Without a closing delimiter,
    // the partial frame stays in pending_ for the next Feed.
    auto open = std::find(pending_.begin(), pending_.end(), kEnd);
    pending_.erase(pending_.begin(), open);
    if (pending_.empty()) return std::nullopt;
    auto close = std::find(pending_.begin() + 1, pending_.end(), kEnd);
    if (close == pending_.end()) return std::nullopt;
    TBytes raw(pending_.begin(), close + 1);
    pending_.erase(pending_.begin(), close + 1);
    // A raw frame of size 2 is C0 C0, which holds no content; the second delimiter is put back so
    // it can open the next frame.
    if (raw.size() == 2) {
      // Two delimiters in a row: the second may open the next frame.
      pending_.insert(pending_.begin(), kEnd);
      continue;
    }
    const TBytes plain = Unstuff(raw);
    // packet, identifier, two command digits, checksum
    if (plain.size() < 6 || Checksum(plain.data(), plain.size() - 1) != plain.back() ||
        plain[1] != 0xAA || plain[2] != 0x55 || !IsDigit(plain[3]) || !IsDigit(plain[4])) {
      // A malformed frame is counted, and the loop goes on with whatever frames are already in
      // pending_.
      ++dropped_;
      continue;
    }
    TRequest req;
    req.packet_no = plain[0];
    // The two command digits form a decimal number, so '3' '5' gives cmd 35; the data is
    // everything between the digits and the checksum.
    req.cmd = (plain[3] - '0') * 10 + (plain[4] - '0');
    req.data.assign(plain.begin() + 5, plain.end() - 1);
    req.raw = std::move(raw);
    return req;
  }
}

// A clean answer carries status 'O' '0'. An error or end of data carries 'E' and three digits of
// the error modulo 1000, so error 1234 gives E234. Data follows whenever error is 0, so an
// end-of-data answer with error 0 is E000 followed by its data.
TBytes BuildAnswerFrame(uint8_t packet_no, const TAnswer& answer) {
  TBytes plain = {packet_no, 0xAA, 0x55};
  if (answer.error == 0 && !answer.end_of_data) {
    plain.push_back('O');
    plain.push_back('0');
  } else {
    const int e = answer.error % 1000;
    plain.push_back('E');
    plain.push_back(static_cast<uint8_t>('0' + e / 100));
    plain.push_back(static_cast<uint8_t>('0' + e / 10 % 10));
    plain.push_back(static_cast<uint8_t>('0' + e % 10));
  }
  if (answer.error == 0) plain.insert(plain.end(), answer.data.begin(), answer.data.end());
  plain.push_back(Checksum(plain.data(), plain.size()));
  return Stuff(plain);
}

}  // namespace orvx::sim
