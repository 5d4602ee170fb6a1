#include "tarvex/link/zelto.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/host_paths.h"

namespace orvx {
namespace {

constexpr int kWaitingPeriods = 3;

}  // namespace

TZelto::TZelto(const TLinkTiming& timing) : FTiming(timing) {}

void TZelto::SetPortName(const std::string& name) {
  if (IsOpen()) throw EPortError("the port cannot change while it is open");
  FPortName = name;
}

void TZelto::Open() {
  const std::string device = ResolvePortName(FPortName);
  if (device.empty()) throw EPortError("invalid port '" + FPortName + "'");
  if (FPort.Open(device, LineSettings{}) != PortStatus::kOk) {
    throw EPortError(FPortName + ": " + FPort.LastError());
  }
  FLastInputUs = TickUs();
  // Pseudo-terminals have no modem lines; anything else is a real failure.
  for (PortStatus st : {FPort.SetDtr(true), FPort.SetRts(true)}) {
    if (st == PortStatus::kSystemError) {
      const std::string message = FPort.LastError();
      FPort.Close();
      throw EPortError(message);
    }
  }
}

void TZelto::Close() { FPort.Close(); }

void TZelto::PortFailed() const { throw EPortError(FPort.LastError()); }

uint8_t TZelto::NextPacketNo() {
  ++FPacketNo;
  if (FPacketNo > 99) FPacketNo = 1;
  return FPacketNo;
}

void TZelto::ResetAnswer() {
  FRecvEnd = false;
  FRecvCount = 0;
  std::memset(FIntBuf, 0, sizeof FIntBuf);
}

void TZelto::ReadRecvData(uint8_t* Buf) const {
  if (Buf != nullptr && FRecvCount > 0) std::memcpy(Buf, FIntBuf, static_cast<size_t>(FRecvCount));
}

bool TZelto::WaitForInput(int64_t timeout_us) {
  bool ready = false;
  if (FPort.WaitReadable(timeout_us, ready) != PortStatus::kOk) PortFailed();
  return ready;
}

size_t TZelto::ReadWaiting(uint8_t* buf, size_t room) {
  size_t waiting = 0;
  if (FPort.BytesWaiting(waiting) != PortStatus::kOk) PortFailed();
  size_t got = 0;
  if (FPort.Read(buf, waiting < room ? waiting : room, got) != PortStatus::kOk) PortFailed();
  if (got > 0) FLastInputUs = TickUs();
  return got;
}

// Discards whatever the line still carries. The line is quiet once the quiet
// interval has passed since its last byte - a silence already behind us
// counts, so an idle line costs no wait. False when bytes kept coming without
// such a silence for longer than the time-out. `quiet_waited_us` is how long
// the final, silent wait took.
bool TZelto::DrainLine(int64_t timeout_ms, int64_t& quiet_waited_us) {
  const int64_t deadline = TickMs() + timeout_ms;
  uint8_t scrap[256];
  for (;;) {
    const int64_t started = TickUs();
    const int64_t quiet_left = FLastInputUs + FTiming.quiet_us - started;
    if (!WaitForInput(quiet_left > 0 ? quiet_left : 0)) {
      quiet_waited_us = TickUs() - started;
      return true;
    }
    while (ReadWaiting(scrap, sizeof scrap) == sizeof scrap) {
    }
    if (TickMs() > deadline) return false;
  }
}

// Gathers the answer until a complete frame lies at the start of `buf`.
// The silence allowed between chunks is the time-out; once part of an answer
// has arrived, three such silences are allowed before giving up.
int32_t TZelto::ReceiveFrame(uint8_t* buf, size_t& frame_len, int64_t timeout_ms) {
  std::memset(buf, 0, link::kFrameBufferSize);
  size_t received = 0;
  int periods_left = kWaitingPeriods;
  int64_t deadline = TickMs() + timeout_ms;
  for (;;) {
    const int64_t remaining_ms = deadline - TickMs();
    if (remaining_ms > 0 && WaitForInput(remaining_ms * 1000)) {
      received += ReadWaiting(buf + received, link::kFrameBufferSize - received);
      size_t start = 0;
      if (link::FindFrame(buf, received, start, frame_len)) {
        std::memmove(buf, buf + start, frame_len);
        return 0;
      }
      // A full buffer without a frame cannot become one.
      if (received == link::kFrameBufferSize) return -5;
      deadline = TickMs() + timeout_ms;
      continue;
    }
    if (TickMs() < deadline) continue;
    if (received == 0 || --periods_left == 0) return -5;
    deadline = TickMs() + timeout_ms;
  }
}

int32_t TZelto::ExecCommand(int32_t Cmd, const uint8_t* Buf, int32_t Count, uint32_t TimeOutTime) {
  if (Cmd < 0 || Cmd > 99 || Count > link::kMaxRequestData) return -2;
  if (!IsOpen()) throw EPortError("the port is not open");
  if (FTiming.timeout_cap_ms > 0) TimeOutTime = std::min(TimeOutTime, FTiming.timeout_cap_ms);
  const uint8_t packet_no = NextPacketNo();
  uint8_t frame[link::kFrameBufferSize] = {};
  const size_t frame_len = link::BuildRequestFrame(packet_no, Cmd, Buf, Count, frame);

  int64_t quiet_waited_us = 0;
  if (!DrainLine(TimeOutTime, quiet_waited_us)) return -10;
  ResetAnswer();
  // The pause runs from the start of the silent wait that ended the drain:
  // the register still sees the full pause of silence before the request,
  // and back-to-back exchanges do not pay the quiet interval on top of it.
  SleepUs(FTiming.send_pause_ms * 1000 - quiet_waited_us);
  if (FPort.Write(frame, frame_len) != PortStatus::kOk) PortFailed();

  size_t answer_len = 0;
  if (const int32_t r = ReceiveFrame(frame, answer_len, TimeOutTime); r != 0) return r;
  answer_len = link::UnescapeFrame(frame, answer_len);
  const link::AnswerVerdict v = link::CheckAnswer(frame, answer_len, packet_no);
  if (v.result != 0) return v.result;
  FRecvEnd = v.end_of_data;
  FRecvCount = static_cast<int32_t>(v.data_length);
  std::memcpy(FIntBuf, frame + v.data_offset, v.data_length);
  return 0;
}

}  // namespace orvx
