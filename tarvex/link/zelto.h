// The link object: the serial port plus the register's synchronous
// request/answer exchange. One request, one answer, nothing unsolicited; every
// failure of the exchange is a result code, every failure of the port itself
// an exception (the command functions turn it into -1).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/serial_port.h"
#include "tarvex/link/frame.h"

namespace orvx {

// A failure of the serial port itself; the message is the system's.
class EPortError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pauses the exchange keeps. Fixed in the program; tests may change them
// where the real values would only slow them down or where a pseudo-terminal
// cannot keep a real line's byte cadence.
struct TLinkTiming {
  int64_t send_pause_ms = 100;    // before every request
  int64_t reopen_pause_ms = 200;  // after closing a port to reopen it
  // The line counts as quiet once this long passes without a byte: two
  // character times, since a chattering peer's bytes come one character time
  // apart on a real line.
  int64_t quiet_us = 2 * CharacterTimeUs(9600);
  // When not 0, no exchange waits longer than this for its answer, whatever
  // its command asks: lets a soak meet thousands of silent answers in minutes.
  uint32_t timeout_cap_ms = 0;
};

class TZelto {
 public:
  using TInternalBuffer = uint8_t[link::kFrameBufferSize];

  explicit TZelto(const TLinkTiming& timing = {});

  // Port handling. The name selects the port and may change only while
  // closed: "COMn" or a device path (see ResolvePortName).
  void SetPortName(const std::string& name);
  void SetPortNumber(int n) { SetPortName("COM" + std::to_string(n)); }
  const std::string& PortName() const { return FPortName; }
  void Open();  // throws EPortError
  void Close();
  bool IsOpen() const { return FPort.IsOpen(); }
  const TLinkTiming& Timing() const { return FTiming; }
  // Only tests change the pauses (see TLinkTiming).
  void SetTiming(const TLinkTiming& timing) { FTiming = timing; }

  // Sends command `Cmd` (0..99) with `Count` bytes of `Buf` (none when
  // Count <= 0; at most kMaxRequestData) and waits for its answer.
  // 0: accepted, data in ReadRecvData/RecvCount/RecvEnd; > 0: the register's
  // error number; -5 no complete answer in time; -6 checksum; -7 packet
  // number; -8 identifier; -9 status or error number undecodable, or answer
  // too short; -10 the line never fell silent before sending (nothing sent,
  // previous answer kept). -2 for a command code or count out of range.
  // Throws EPortError when the port fails.
  int32_t ExecCommand(int32_t Cmd, const uint8_t* Buf, int32_t Count, uint32_t TimeOutTime);

  // Copies the last answer's data to `Buf` (room for kMaxAnswerData bytes).
  void ReadRecvData(uint8_t* Buf) const;
  int32_t RecvCount() const { return FRecvCount; }
  bool RecvEnd() const { return FRecvEnd; }
  uint8_t PacketNo() const { return FPacketNo; }

 private:
  uint8_t NextPacketNo();
  void ResetAnswer();
  bool DrainLine(int64_t timeout_ms, int64_t& quiet_waited_us);
  int32_t ReceiveFrame(uint8_t* buf, size_t& frame_len, int64_t timeout_ms);
  size_t ReadWaiting(uint8_t* buf, size_t room);
  bool WaitForInput(int64_t timeout_us);
  [[noreturn]] void PortFailed() const;

  SerialPort FPort;
  TLinkTiming FTiming;
  std::string FPortName;
  uint8_t FPacketNo = 0;
  TInternalBuffer FIntBuf{};
  int32_t FRecvCount = 0;
  bool FRecvEnd = false;
  int64_t FLastInputUs = 0;  // when the line last carried a byte (or the port opened)
};

}  // namespace orvx
