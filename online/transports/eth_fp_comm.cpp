/*
 * Runs the text link's exchange over a TSerialChannel. SendRequest sends the request, and
 * ReceiveFrames loops on WaitFrame and StoreFrame, answering each frame with ACK or NAK. Received,
 * fed by the channel, fills FRx until a frame completes and signals it through FRxState.
 */
#include "online/transports/eth_fp_comm.h"

#include "online/common/callback_slots.h"
#include "online/common/files.h"

namespace online {
namespace {

constexpr size_t kTraceBytesPerLine = 16;
// What the progress calls give as the total of an upload of unknown length.
constexpr int32_t kProgressTotal = 4096;

}  // namespace

TEthFpComm::TEthFpComm(orvx::TEventPump& pump)
    : FChannel([this](const uint8_t* d, size_t n) { Received(d, n); }, pump) {}

void TEthFpComm::SetBaudRate(TBaudRate rate) {
  if (rate < 0 || rate >= kBaudRateCount) return;
  FBaudRate = rate;
  FChannel.SetSpeed(BaudRateSpeed(rate));
}

bool TEthFpComm::Open() {
  FActive = false;
  if (!FChannel.Open(CommName, BaudRateSpeed(FBaudRate))) return false;
  FActive = true;
  FChannel.DebugLines.clear();
  return true;
}

void TEthFpComm::Close() {
  FActive = false;
  FChannel.Close();
  FChannel.SaveDebugLog();
}

void TEthFpComm::Send(const std::string& bytes) {
  FChannel.Send(bytes);
  auto lines = TSerialChannel::HexLines(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                        kTraceBytesPerLine);
  // Empty input still yields one "Write:" line; the trailing empty line separates entries in the
  // log.
  if (lines.empty()) lines.emplace_back();
  lines.front().insert(0, "Write:");
  lines.emplace_back();
  FChannel.DebugLines.insert(FChannel.DebugLines.end(), lines.begin(), lines.end());
}

void TEthFpComm::Received(const uint8_t* data, size_t count) {
  // After a completed frame, bytes are dropped, the rest of that chunk included, until WaitFrame
  // resets the state to -1.
  if (FRxState > 0) return;
  FRxState = 0;
  for (size_t i = 0; i < count; ++i) {
    if (text_frame::AcceptTextByte(FRx, data[i])) {
      FRxState = 2;
      return;
    }
  }
}

TSerialChannel::TWaitEnd TEthFpComm::WaitFrame() {
  FChannel.Cancel = false;
  FRxState = -1;
  text_frame::ResetReceiver(FRx);
  // WaitSent comes first, so the RetryInterval wait starts only after the outgoing bytes have
  // left.
  FChannel.WaitSent();
  return FChannel.WaitFor(RetryInterval, [this] { return FRxState > 0; });
}

TEthFpComm::TStored TEthFpComm::StoreFrame() {
  const size_t n = FRx.len;
  auto hex = TSerialChannel::HexLines(FRx.buf, n, 0);
  FChannel.DebugLines.push_back("Receive:" + (hex.empty() ? std::string() : hex.front()));
  // A frame longer than the buffer was cut short: refused like a damaged one.
  const auto verdict = FRx.overflow ? text_frame::TTextVerdict::kBad : text_frame::JudgeTextFrame(FRx.buf, n);
  if (verdict == text_frame::TTextVerdict::kBad) return TStored::kBad;
  if (verdict == text_frame::TTextVerdict::kEnd) {
    // Full progress is reported only when the end frame holds bytes beyond kFrameOverhead; the end
    // frame's text is never collected.
    if (n > text_frame::kFrameOverhead) ReportProgress(kProgressTotal, kProgressTotal);
    return TStored::kEnd;
  }
  ++FFrameCount;
  ReportProgress(FFrameCount, kProgressTotal);
  // The text starts after the frame's first byte; n - kFrameOverhead bytes of it are kept.
  FCollected.append(reinterpret_cast<const char*>(FRx.buf) + 1, n - text_frame::kFrameOverhead);
  return TStored::kData;
}

bool TEthFpComm::ReceiveFrames() {
  int retries = 0;
  for (;;) {
    const auto end = WaitFrame();
    if (end == TSerialChannel::TWaitEnd::kDone) {
      switch (StoreFrame()) {
        case TStored::kBad:
          // Any frame, damaged or not, resets the count, so retries limits only consecutive
          // silences.
          retries = 0;
          SendControl(text_frame::kNak);
          continue;
        case TStored::kEnd:
          SendControl(text_frame::kAck);
          FChannel.WaitSent();
          return true;
        case TStored::kData:
          FAwaitFirst = false;
          retries = 0;
          SendControl(text_frame::kAck);
          continue;
      }
    }
    // Silence. Before the first data frame the request is sent again; a
    // lost line ends everything.
    if (end == TSerialChannel::TWaitEnd::kCancelled || FAwaitFirst || retries >= FRetryCount) return false;
    // With RetryCount 5, five silences in a row each draw a NAK and the sixth returns false.
    ++retries;
    SendControl(text_frame::kNak);
    FChannel.DebugLines.push_back(">>>>>>Retry: " + std::to_string(retries) + " <<<<<<<<");
  }
}

bool TEthFpComm::SendRequest(const std::filesystem::path& file_name, const std::string& frame, bool clear) {
  FFrameCount = 0;
  if (clear) FCollected.clear();
  bool received = false;
  for (int i = 0; i < FRetryCount; ++i) {
    text_frame::ResetReceiver(FRx);
    FAwaitFirst = true;
    Send(frame);
    received = ReceiveFrames();
    // Once a data frame has come (FAwaitFirst false) or the wait was cancelled, the request is not
    // sent again.
    if (received || !FAwaitFirst || FChannel.Cancel) break;
    FChannel.DebugLines.push_back(">>>>>>Retry Send: " + std::to_string(i + 1) + " <<<<<<<<");
  }
  if (FRetryCount == 0) return false;
  // WriteCollected is evaluated first so the file is written even when no end frame came.
  return WriteCollected(file_name) && received;
}

bool TEthFpComm::WriteCollected(const std::filesystem::path& file_name) const {
  TTargetFile file;
  return file.Create(file_name) && file.Write(FCollected) && file.Commit();
}

}  // namespace online
