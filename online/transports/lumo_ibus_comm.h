// The block transport: fixed 256-byte blocks between the PC and the
// register in 301-byte frames, each acknowledged (0x02) or refused (0x55),
// with the connection handshake and its baud search, request/answer queries,
// the status query, the end of connection, and the firmware loader's wake-up
// and pulse bursts. Configured by its properties, then driven by blocking
// operations on the caller's thread; the port's notifications run while an
// operation waits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "online/common/baud_rate.h"
#include "online/transports/block_frame.h"
#include "online/transports/serial_channel.h"

namespace online {

// Fixed waits of the handshake and the bursts. Tests shorten them where the
// real values would only slow them down.
struct TBlockBusTiming {
  int64_t connect_wait_ms = 800;     // for the answer to each connection request
  int64_t disconnect_wait_ms = 100;  // for the answer to each end-of-connection request
  int64_t wake_pause_ms = 1000;      // between the two wake-up bursts
};

// The access code sent with the connection and end-of-connection requests,
// from the settings (ORVX_BLOCK_ACCESS_CODE); false when the setting is not a
// number of 1 to 8 digits.
bool ReadBlockAccessCode(uint32_t& code);

class TLumoIBusComm {
 public:
  static constexpr uint8_t kConnectionCommand = 0x0E;
  static constexpr uint16_t kConnectBlock = 1;
  static constexpr uint16_t kDisconnectBlock = 2;
  static constexpr uint8_t kDownloadCommand = 0x0F;
  // The baud search gives up after the request numbered this (21 sends).
  static constexpr int kLastConnectAttempt = 20;
  static constexpr int kDisconnectSends = 3;
  static constexpr uint8_t kBurstByte = 0x66;
  static constexpr size_t kBurstLength = 64;
  static constexpr int kBurstSpeed = 4800;
  static constexpr uint8_t kStatusFlag7 = 0x35;

  explicit TLumoIBusComm(const TBlockBusTiming& timing = {},
                         orvx::TEventPump& pump = orvx::TEventPump::Default());

  // Published properties.
  std::string CommName;
  int32_t RetryInterval = 800;  // ms to wait for an acknowledgement or answer
  bool isActive() const { return FActive; }
  TBaudRate BaudRate() const { return FBaudRate; }
  // Also sets the port's speed; an index outside the table is ignored.
  void SetBaudRate(TBaudRate rate);
  TRetryCount RetryCount() const { return FRetryCount; }
  // Resends after the first send, brought into 0..10.
  void SetRetryCount(int32_t n) { FRetryCount = ClampRetryCount(n); }
  // Receive state: -1 reset by a wait, 0 receiving, 1 complete.
  int32_t Status() const { return FStatus; }

  // Traces every frame into DebugLines, saved to DEBUG.LOG by each Close.
  bool DebugEnabled = false;
  // The data of the last block received, or of the next block to send.
  std::array<uint8_t, block_frame::kDataSize> Data{};

  // Facts of the last successful GetStatus.
  uint8_t ModeByte() const { return FModeByte; }
  bool ReportCleared() const { return FReportCleared; }
  bool Flag7() const { return FFlag7; }
  const std::vector<std::string>& DebugLines() const { return FChannel.DebugLines; }

  // Opens CommName (closing it first when open) at the BaudRate speed; false,
  // after the library's "Error opening" message, when it cannot.
  bool Open();
  // Closes the port; with DebugEnabled, rewrites DEBUG.LOG.
  void Close();

  // Each true on success. A refusal, silence or a bad answer is retried up to
  // RetryCount times; a lost line fails at once.
  bool SendBlock(uint8_t command, uint16_t block);
  // On success Data holds the answer's data.
  bool Query(uint8_t command, uint16_t block);
  // The handshake with the baud search; `strict` gives up at the first refusal.
  bool Connect(uint32_t password, bool strict);
  // Always true: the register may already have gone.
  bool Disconnect(uint32_t password, uint8_t value);
  bool StartDownload(uint16_t value);
  bool EndDownload(uint16_t checksum);
  // Query(0, 0) with Data as it is; sets ModeByte, ReportCleared and Flag7.
  bool GetStatus();
  bool WakeUp();
  bool Pulse();
  // Lets the port's notifications run for `ms`; false when the line failed.
  bool Pause(int64_t ms) { return FChannel.Pause(ms); }

  // Blocks of `block_size` needed for `size` bytes.
  static int32_t BlockCount(int64_t size, int32_t block_size);

 private:
  // 1 acknowledged, 2 frame received, -1 refused, -2 timed out, -3 cancelled.
  int WaitResult(int64_t interval_ms);
  void SendFrame(const block_frame::TBlock& block, bool secret);
  void SendBurst();
  void Received(const uint8_t* data, size_t count);
  void TraceRetry(int n);
  void TraceBytes(const char* title, const uint8_t* data, size_t count);
  // The request of Connect and Disconnect: the access code as BCD, then `extra`.
  static block_frame::TBlock ConnectionBlock(uint16_t block, uint32_t password, const uint8_t* extra,
                                             size_t extra_count);

  TSerialChannel FChannel;
  TBlockBusTiming FTiming;
  bool FActive = false;
  TBaudRate FBaudRate = tbr9600;
  TRetryCount FRetryCount = 6;
  int32_t FStatus = 0;
  bool FExpectFrame = false;  // what the receiver waits for: an answer frame, or an acknowledgement byte
  uint8_t FAckByte = 0;
  block_frame::TFrameReceiver FRx;
  uint8_t FModeByte = 0;
  bool FReportCleared = false;
  bool FFlag7 = false;
};

}  // namespace online
