/*
 * Drives the register's block transport over a TSerialChannel. Each request is packed by
 * block_frame and sent by SendFrame. WaitResult then waits for Received, called by the channel
 * with incoming bytes, to settle FStatus from a one-byte answer or, for Query, a whole frame.
 * SendBlock, Query and Connect resend on failure. The download steps build on SendBlock, with Data
 * as the shared payload.
 */
#include "online/transports/lumo_ibus_comm.h"

#include <charconv>
#include <cstring>

#include "platform/clock.h"
#include "platform/settings.h"

namespace online {
namespace {

using block_frame::TBlock;
using block_frame::TFrame;

constexpr size_t kTraceBytesPerLine = 16;

// Keeps the last two decimal digits as two nibbles: 47 gives 0x47, 2024 gives 0x24.
uint8_t Bcd(int value) { return static_cast<uint8_t>((value / 10 % 10) << 4 | value % 10); }

}  // namespace

bool ReadBlockAccessCode(uint32_t& code) {
  const orvx::settings::TTextSetting text = orvx::settings::BlockAccessCode();
  if (!text.Ok()) return false;
  // Fails when the setting is missing, does not start with a digit, or exceeds uint32_t.
  const auto res = std::from_chars(text.Value.data(), text.Value.data() + text.Value.size(), code);
  return res.ec == std::errc();
}

TLumoIBusComm::TLumoIBusComm(const TBlockBusTiming& timing, orvx::TEventPump& pump)
    : FChannel([this](const uint8_t* d, size_t n) { Received(d, n); }, pump), FTiming(timing) {}

void TLumoIBusComm::SetBaudRate(TBaudRate rate) {
  if (rate < 0 || rate >= kBaudRateCount) return;
  FBaudRate = rate;
  FChannel.SetSpeed(BaudRateSpeed(rate));
}

bool TLumoIBusComm::Open() {
  FActive = false;
  if (!FChannel.Open(CommName, BaudRateSpeed(FBaudRate))) return false;
  FActive = true;
  FChannel.DebugLines.clear();
  return true;
}

void TLumoIBusComm::Close() {
  FActive = false;
  FChannel.Close();
  if (DebugEnabled) FChannel.SaveDebugLog();
}

// --- receiving ---

void TLumoIBusComm::Received(const uint8_t* data, size_t count) {
  // Outside a frame answer, bytes other than kAcknowledge and kRefuse are skipped; the first of
  // those two settles the wait and the rest of the chunk is ignored.
  if (FStatus > 0) return;
  FStatus = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!FExpectFrame) {
      if (data[i] != block_frame::kAcknowledge && data[i] != block_frame::kRefuse) continue;
      FAckByte = data[i];
      FStatus = 1;
      TraceBytes(">>>>>>Receive data<<<<<<<<", data + i, 1);
      return;
    }
    if (block_frame::AcceptFrameByte(FRx, data[i])) {
      FStatus = 1;
      TraceBytes(">>>>>>Receive data<<<<<<<<", FRx.frame.data(), FRx.frame.size());
      return;
    }
  }
}

// Results: -3 cancelled, -2 timed out, -1 refused, 1 acknowledged, 2 a whole frame arrived
// (FAckByte stays 0 then).
int TLumoIBusComm::WaitResult(int64_t interval_ms) {
  FChannel.Cancel = false;
  FAckByte = 0;
  FStatus = -1;
  FRx.pos = 0;
  FChannel.WaitSent();
  switch (FChannel.WaitFor(interval_ms, [this] { return FStatus > 0; })) {
    case TSerialChannel::TWaitEnd::kCancelled: return -3;
    case TSerialChannel::TWaitEnd::kTimedOut: return -2;
    case TSerialChannel::TWaitEnd::kDone: break;
  }
  if (FAckByte == block_frame::kRefuse) return -1;
  if (FAckByte == block_frame::kAcknowledge) return 1;
  return 2;
}

// --- sending ---

void TLumoIBusComm::TraceBytes(const char* title, const uint8_t* data, size_t count) {
  if (!DebugEnabled) return;
  auto& lines = FChannel.DebugLines;
  lines.emplace_back(title);
  for (auto& line : TSerialChannel::HexLines(data, count, kTraceBytesPerLine)) lines.push_back(std::move(line));
  lines.emplace_back();
}

void TLumoIBusComm::TraceRetry(int n) {
  if (n == 0 || !DebugEnabled) return;
  FChannel.DebugLines.emplace_back();
  FChannel.DebugLines.push_back("Retry:" + std::to_string(n));
}

void TLumoIBusComm::SendFrame(const TBlock& block, bool secret) {
  TFrame frame;
  block_frame::Pack(block, frame);
  FChannel.Send(frame.data(), frame.size());
  if (!secret) {
    TraceBytes(">>>>>>Send data<<<<<<<<", frame.data(), frame.size());
  } else if (DebugEnabled) {
    // The frame carries the access code: the trace keeps only that it was sent.
    FChannel.DebugLines.insert(FChannel.DebugLines.end(), {">>>>>>Send data<<<<<<<<", "***", ""});
  }
}

bool TLumoIBusComm::SendBlock(uint8_t command, uint16_t block) {
  const TBlock out = block_frame::MakeBlock(command, block, Data.data());
  // n runs from 0 to RetryCount, so RetryCount 6 allows seven sends; refusals and timeouts are
  // both resent.
  for (int n = 0;; ++n) {
    TraceRetry(n);
    FExpectFrame = false;
    SendFrame(out, false);
    if (WaitResult(RetryInterval) == 1) return true;
    if (FChannel.Cancel || n >= FRetryCount) {
      // Cancel is left set after giving up, as in Query and Connect.
      FChannel.Cancel = true;
      return false;
    }
  }
}

bool TLumoIBusComm::Query(uint8_t command, uint16_t block) {
  const TBlock request = block_frame::MakeBlock(command, block, Data.data());
  TFrame packed;
  block_frame::Pack(request, packed);
  // The answer must begin with the request's first three bytes.
  std::memcpy(FRx.expect, packed.data() + 1, sizeof FRx.expect);
  for (int n = 0;; ++n) {
    TraceRetry(n);
    FExpectFrame = true;
    SendFrame(request, false);
    TBlock answer;
    // Only a whole frame whose checksum holds counts; its 256 data bytes, after the command and
    // block number, replace Data.
    if (WaitResult(RetryInterval) == 2 && block_frame::Unpack(FRx.frame, answer)) {
      std::memcpy(Data.data(), answer.data() + 3, Data.size());
      return true;
    }
    if (FChannel.Cancel || n >= FRetryCount) {
      FChannel.Cancel = true;
      return false;
    }
  }
}

TBlock TLumoIBusComm::ConnectionBlock(uint16_t block, uint32_t password, const uint8_t* extra,
                                      size_t extra_count) {
  // For example, password 12345678 gives 0x78, 0x56, 0x34, 0x12; digits above the eighth are lost.
  uint8_t data[block_frame::kDataSize] = {};
  // Eight BCD digits, the least significant pair first.
  for (int i = 0; i < 4; ++i, password /= 100) data[i] = Bcd(static_cast<int>(password % 100));
  // extra lands after the four password bytes, so it can hold at most 252 bytes.
  std::memcpy(data + 4, extra, extra_count);
  return block_frame::MakeBlock(kConnectionCommand, block, data);
}

bool TLumoIBusComm::Connect(uint32_t password, bool strict) {
  const orvx::TCivilTime now = orvx::LocalNow();
  // The date and time go as BCD with the two-digit year first, then the configured rate's index,
  // then 0 for strict or 1 otherwise.
  const uint8_t extra[] = {Bcd(now.year % 100), Bcd(now.month),  Bcd(now.day),
                           Bcd(now.hour),       Bcd(now.minute), Bcd(now.second),
                           static_cast<uint8_t>(FBaudRate),      static_cast<uint8_t>(strict ? 0 : 1)};
  const TBlock request = ConnectionBlock(kConnectBlock, password, extra, sizeof extra);
  for (int n = 0;; ++n) {
    TraceRetry(n);
    // 9600 first, then the table in turn: 9600, 19200, 38400, 57600, 115200, 9600, ...
    FChannel.SetSpeed(n == 0 ? kBaudRateSpeeds[tbr9600] : kBaudRateSpeeds[(n - 1) % kBaudRateCount]);
    FExpectFrame = false;
    SendFrame(request, true);
    const int e = WaitResult(FTiming.connect_wait_ms);
    if (e == 1) {
      FChannel.SetSpeed(BaudRateSpeed(FBaudRate));
      return true;
    }
    // A strict connection stops at the first refusal; otherwise a refusal is only another failed
    // attempt, up to kLastConnectAttempt + 1 sends.
    if (strict && e == -1) FChannel.Cancel = true;
    if (FChannel.Cancel || n >= kLastConnectAttempt) {
      FChannel.Cancel = true;
      return false;
    }
  }
}

bool TLumoIBusComm::Disconnect(uint32_t password, uint8_t value) {
  const TBlock request = ConnectionBlock(kDisconnectBlock, password, &value, 1);
  // Up to kDisconnectSends sends, stopping at the first acknowledgement; true is returned whatever
  // the answers were.
  for (int n = 0; n < kDisconnectSends; ++n) {
    FExpectFrame = false;
    SendFrame(request, true);
    if (WaitResult(FTiming.disconnect_wait_ms) == 1) break;
  }
  return true;
}

bool TLumoIBusComm::StartDownload(uint16_t value) {
  Data.fill(0);
  // The value goes little-endian into Data[0..1] of download block 0; EndDownload sends the
  // checksum the same way as block 1.
  Data[0] = static_cast<uint8_t>(value & 0xFF);
  Data[1] = static_cast<uint8_t>(value >> 8);
  return SendBlock(kDownloadCommand, 0);
}

bool TLumoIBusComm::EndDownload(uint16_t checksum) {
  Data.fill(0);
  Data[0] = static_cast<uint8_t>(checksum & 0xFF);
  Data[1] = static_cast<uint8_t>(checksum >> 8);
  return SendBlock(kDownloadCommand, 1);
}

bool TLumoIBusComm::GetStatus() {
  // A query with command 0 and block 0; bytes 0, 1 and 7 of its answer's data set the status
  // fields.
  if (!Query(0, 0)) return false;
  FModeByte = Data[0];
  FReportCleared = Data[1] == 0;
  FFlag7 = Data[7] == kStatusFlag7;
  return true;
}

// --- the loader's bursts ---

void TLumoIBusComm::SendBurst() {
  uint8_t burst[kBurstLength];
  std::memset(burst, kBurstByte, sizeof burst);
  FChannel.Send(burst, sizeof burst);
}

// Two bursts at kBurstSpeed separated by wake_pause_ms; the configured speed returns only after
// WaitSent has reported the second burst sent, and a failed WaitSent or pause returns false.
bool TLumoIBusComm::WakeUp() {
  FChannel.Cancel = false;
  FChannel.SetSpeed(kBurstSpeed);
  SendBurst();
  if (!FChannel.WaitSent() || !FChannel.Pause(FTiming.wake_pause_ms)) return false;
  SendBurst();
  if (!FChannel.WaitSent()) return false;
  FChannel.SetSpeed(BaudRateSpeed(FBaudRate));
  return true;
}

// Unlike WakeUp, the WaitSent result is not checked; success is judged by Cancel alone.
bool TLumoIBusComm::Pulse() {
  FChannel.Cancel = false;
  FChannel.SetSpeed(kBurstSpeed);
  SendBurst();
  FChannel.WaitSent();
  FChannel.SetSpeed(BaudRateSpeed(FBaudRate));
  return !FChannel.Cancel;
}

int32_t TLumoIBusComm::BlockCount(int64_t size, int32_t block_size) {
  // Rounds up: 1000 bytes in 256-byte blocks give 4; a size or block size of zero or less gives 0.
  if (size <= 0 || block_size <= 0) return 0;
  return static_cast<int32_t>((size + block_size - 1) / block_size);
}

}  // namespace online
