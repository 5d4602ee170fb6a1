// Finds the bytes on a serial line that carry a secret, so a recording of
// the line can be handed to anyone. It follows both directions as streams
// (a frame may span any number of reads or writes) and knows the frames of
// each protocol that carry passwords or codes:
//  - framed requests (C0, sequence 1..99, AA 55, two code digits, ...) of the
//    logins and password or code settings: codes 01, 11, 40, 41, 50, 51, 52
//    and 70. Everything after the code digits up to the closing C0 (data and
//    checksum) is secret, and so is the register's answer to such a request
//    after its status byte (after the three error digits of an 'E' answer);
//  - block-transport connection and end-of-connection frames (03, command
//    0x0E): the packed access code (frame bytes 4..8), the PC's clock that
//    follows it (bytes 9..16: it differs on every run, so a replay could
//    never match it) and the checksum (bytes 297..299).
// It errs on the side of withholding: a byte that only looks like part of
// such a frame is withheld as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/line_recording.h"

namespace orvx {

class TLineSecrets {
 public:
  // Appends each byte to `out`: its value, or kWithheldByte when secret.
  void Filter(TLineDirection direction, std::span<const uint8_t> bytes, std::vector<int>& out);

 private:
  // Framed protocol: where in a frame the stream is.
  enum class TFrameState { kOutside, kHead, kSecretBody, kPlainBody };
  struct TFramedStream {
    TFrameState state = TFrameState::kOutside;
    uint8_t head[8] = {};
    size_t head_len = 0;
  };

  bool RequestByte(uint8_t b);
  bool AnswerByte(uint8_t b);
  bool BlockByte(uint8_t b);
  // Called for a full request head (sequence, identifier, code digits).
  void RequestHead();

  TFramedStream request_;
  TFramedStream answer_;
  bool answer_is_secret_ = false;  // the last request carried a secret
  int block_pos_ = -1;             // offset in a connection block frame, -1 outside one
};

}  // namespace orvx
