#include "platform/line_secrets.h"

#include <algorithm>

namespace orvx {
namespace {

constexpr uint8_t kFrameEnd = 0xC0;
constexpr uint8_t kIdentifier[2] = {0xAA, 0x55};
// Logins, service and owner password settings, clerk passwords, and the
// journal module's opening and closing codes.
constexpr int kSecretCodes[] = {1, 11, 40, 41, 50, 51, 52, 70};
constexpr size_t kRequestHead = 5;  // sequence, identifier, two code digits
constexpr size_t kAnswerHead = 4;   // sequence, identifier, status
constexpr size_t kErrorDigits = 3;

// Block transport: a frame opens with 03; the connection command 0x0E packs
// into offset 1 with its marker bit.
constexpr uint8_t kBlockStart = 0x03;
constexpr uint8_t kBlockEnd = 0x04;
constexpr uint8_t kConnectionCommand = 0x80 | 0x0E;
constexpr int kBlockFrameLast = 300;
// Packed plain bytes 3..13: the access code, then the PC's date and time,
// which differ on every run and would keep a replay from matching.
constexpr int kAccessCodeFirst = 4, kClockLast = 16;
constexpr int kChecksumFirst = 297, kChecksumLast = 299;

bool IsDigit(uint8_t b) {
  return b >= '0' && b <= '9';
}

// Whether the head so far can still begin a frame of its direction.
bool RequestHeadFits(const uint8_t* head, size_t len) {
  const uint8_t b = head[len - 1];
  switch (len) {
    case 1:
      return b >= 1 && b <= 99;
    case 2:
      return b == kIdentifier[0];
    case 3:
      return b == kIdentifier[1];
    default:
      return IsDigit(b);
  }
}

bool AnswerHeadFits(const uint8_t* head, size_t len) {
  const uint8_t b = head[len - 1];
  if (len <= 3) return RequestHeadFits(head, len);
  if (len == kAnswerHead) return b == 'O' || b == 'E';
  return IsDigit(b);
}

}  // namespace

void TLineSecrets::Filter(TLineDirection direction, std::span<const uint8_t> bytes, std::vector<int>& out) {
  for (uint8_t b : bytes) {
    bool secret = false;
    if (direction == TLineDirection::kToRegister) {
      // Both recognisers see every byte: a withheld byte too many is harmless.
      secret = RequestByte(b);
      secret = BlockByte(b) || secret;
    } else {
      secret = AnswerByte(b);
    }
    out.push_back(secret ? kWithheldByte : b);
  }
}

bool TLineSecrets::RequestByte(uint8_t b) {
  TFramedStream& s = request_;
  if (b == kFrameEnd) {
    // A closing delimiter may open the next frame at once.
    s.state = TFrameState::kHead;
    s.head_len = 0;
    return false;
  }
  switch (s.state) {
    case TFrameState::kOutside:
    case TFrameState::kPlainBody:
      return false;
    case TFrameState::kSecretBody:
      return true;
    case TFrameState::kHead:
      s.head[s.head_len++] = b;
      if (!RequestHeadFits(s.head, s.head_len)) {
        s.state = TFrameState::kOutside;
      } else if (s.head_len == kRequestHead) {
        RequestHead();
      }
      return false;
  }
  return false;
}

void TLineSecrets::RequestHead() {
  const int code = (request_.head[3] - '0') * 10 + (request_.head[4] - '0');
  answer_is_secret_ = std::ranges::find(kSecretCodes, code) != std::end(kSecretCodes);
  request_.state = answer_is_secret_ ? TFrameState::kSecretBody : TFrameState::kPlainBody;
}

bool TLineSecrets::AnswerByte(uint8_t b) {
  TFramedStream& s = answer_;
  if (b == kFrameEnd) {
    // The answer to a secret request ends with its closing delimiter.
    if (s.state == TFrameState::kSecretBody) answer_is_secret_ = false;
    s.state = TFrameState::kHead;
    s.head_len = 0;
    return false;
  }
  switch (s.state) {
    case TFrameState::kOutside:
    case TFrameState::kPlainBody:
      return false;
    case TFrameState::kSecretBody:
      return true;
    case TFrameState::kHead: {
      s.head[s.head_len++] = b;
      if (!AnswerHeadFits(s.head, s.head_len)) {
        s.state = TFrameState::kOutside;
        return false;
      }
      const bool error_answer = s.head[kAnswerHead - 1] == 'E';
      const size_t head = error_answer ? kAnswerHead + kErrorDigits : kAnswerHead;
      if (s.head_len == head)
        s.state = answer_is_secret_ ? TFrameState::kSecretBody : TFrameState::kPlainBody;
      return false;
    }
  }
  return false;
}

bool TLineSecrets::BlockByte(uint8_t b) {
  if (b == kBlockStart) {
    block_pos_ = 0;
    return false;
  }
  if (block_pos_ < 0) return false;
  ++block_pos_;
  const bool in_frame = (b & 0x80) != 0 || (b == kBlockEnd && block_pos_ == kBlockFrameLast);
  if (!in_frame || block_pos_ > kBlockFrameLast || (block_pos_ == 1 && b != kConnectionCommand)) {
    block_pos_ = -1;
    return false;
  }
  return (block_pos_ >= kAccessCodeFirst && block_pos_ <= kClockLast) ||
         (block_pos_ >= kChecksumFirst && block_pos_ <= kChecksumLast);
}

}  // namespace orvx
