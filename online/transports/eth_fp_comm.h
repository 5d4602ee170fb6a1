// The STX/ETX link: the register streams an upload (fiscal memory, receipts)
// as text frames after one request frame; the PC acknowledges each frame with
// ACK or asks for it again with NAK, and the end frame closes the stream. The
// texts are collected in memory and written to the caller's file, also when
// the stream broke off. Blocking operations on the caller's thread; the
// port's notifications run while an operation waits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "online/common/baud_rate.h"
#include "online/journal/ecc_control.h"
#include "online/transports/serial_channel.h"
#include "online/transports/text_frame.h"

namespace online {

class TEthFpComm {
 public:
  explicit TEthFpComm(orvx::TEventPump& pump = orvx::TEventPump::Default());

  // Published properties.
  std::string CommName;
  int32_t RetryInterval = 800;  // ms to wait for each frame
  bool isActive() const { return FActive; }
  TBaudRate BaudRate() const { return FBaudRate; }
  // Also sets the port's speed; an index outside the table is ignored.
  void SetBaudRate(TBaudRate rate);
  // Request sends, and NAKs after silence, allowed.
  TRetryCount RetryCount() const { return FRetryCount; }
  void SetRetryCount(int32_t n) { FRetryCount = ClampRetryCount(n); }

  // The journal-file checks the exports run through the link.
  TECCControl Ecc;

  // Data frames stored by the last SendRequest.
  int32_t FrameCount() const { return FFrameCount; }
  // Texts collected since the last SendRequest that cleared them.
  const std::string& Collected() const { return FCollected; }
  const std::vector<std::string>& DebugLines() const { return FChannel.DebugLines; }

  // Opens CommName (closing it first when open) at the BaudRate speed; false,
  // after the library's "Error opening" message, when it cannot.
  bool Open();
  // Closes the port and rewrites DEBUG.LOG, also when the link never opened.
  void Close();

  static std::string BuildTextFrame(std::string_view text) { return text_frame::BuildTextFrame(text); }

  // Sends `frame` and collects the answer's data frames until the end frame;
  // `clear` empties the collected texts first, otherwise they are appended
  // to. The request is sent again while nothing answers it, up to RetryCount
  // sends. When at least one was made, everything collected is written to
  // `file_name` (replacing it, never half-written), on failure as well. True
  // when the end frame came and the file was written.
  bool SendRequest(const std::filesystem::path& file_name, const std::string& frame, bool clear);

 private:
  enum class TStored { kBad, kEnd, kData };

  bool ReceiveFrames();
  TSerialChannel::TWaitEnd WaitFrame();
  TStored StoreFrame();
  void Received(const uint8_t* data, size_t count);
  void Send(const std::string& bytes);
  void SendControl(uint8_t byte) { Send(std::string(1, static_cast<char>(byte))); }
  bool WriteCollected(const std::filesystem::path& file_name) const;

  TSerialChannel FChannel;
  bool FActive = false;
  TBaudRate FBaudRate = tbr9600;
  TRetryCount FRetryCount = 5;
  int32_t FFrameCount = 0;
  int32_t FRxState = 0;  // -1 reset, 0 receiving, 2 frame complete
  bool FAwaitFirst = false;
  text_frame::TTextReceiver FRx;
  std::string FCollected;
};

}  // namespace online
