/*
 * Runs catalogue commands on the register over a serial port. Open makes the control Active once
 * the port is set to BaudRate. Execute looks up the command's row and puts its two code characters
 * before the data, and Exchange frames and sends the result, resending up to Retries times. While
 * Exchange waits, the event pump delivers bytes to OnSerialData, which collects them and sets
 * Answered through CheckAnswer. Execute and Exchange return 1 when answered, -1 when the resends
 * ran out, and -2 when the control is not active, the Id is unknown, the data is too long or the
 * line refused.
 */
#include "online/kv9/kv9_control.h"

#include "online/kv9/catalogue.h"
#include "online/kv9/kv9_frame.h"
#include "platform/clock.h"
#include "platform/host_paths.h"

namespace online {
namespace {

// The exchange looks for an answer every this often and gives each send
// Timeout / kWaitStepMs + 1 such periods.
constexpr int64_t kWaitStepMs = 100;

// Example: a timeout of 250 gives (2 + 1) × 100 = 300 ms, 0 gives 100 ms, and a negative timeout
// gives no wait.
int64_t AnswerWaitMs(int32_t timeout) {
  return timeout < 0 ? 0 : (timeout / kWaitStepMs + 1) * kWaitStepMs;
}

}  // namespace

TKV9Control::TKV9Control(const std::filesystem::path& host_directory, TTransferMessages messages,
                         const TKV9Timing& timing, orvx::TEventPump& pump)
    : BlockBus(timing.bus, pump),
      FpLink(pump),
      Port([this](const uint8_t* d, size_t n) { OnSerialData(d, n); }, pump),
      Programmer(timing.programmer, pump),
      FHostDirectory(host_directory),
      FMessages(std::move(messages)),
      FTiming(timing),
      FPump(pump) {
  Converter.LoadLabels(host_directory / "fm.lng");
}

TKV9Control::~TKV9Control() {
  ClosePorts();
  FpLink.Close();
}

std::filesystem::path TKV9Control::BlockFileName() const {
  const auto directory = orvx::ProgramOutputDirectory();
  return (directory.empty() ? FHostDirectory : directory) / "tmp.sg";
}

// Events keep being pumped until the deadline instead of sleeping, so serial callbacks still run
// during the pause.
void TKV9Control::Pause(int64_t ms) {
  const int64_t deadline = orvx::TickMs() + ms;
  for (int64_t left = ms; left > 0; left = deadline - orvx::TickMs()) FPump.ProcessPending(left);
}

// A port that is already open but rejects the new speed is closed, so Active stays false.
void TKV9Control::Open() {
  Active = false;
  if (Port.IsOpen()) {
    if (!Port.SetSpeed(BaudRate)) {
      Port.Close();
      return;
    }
  } else if (!Port.Open(CommName, BaudRate, TSerialChannel::TOpenFailure::kQuiet)) {
    return;
  }
  Port.Cancel = false;
  Active = true;
}

void TKV9Control::ClosePorts() {
  BlockBus.Close();
  FpLink.Close();
  Programmer.Close();
  Active = false;
  Port.Close();
}

void TKV9Control::Close() {
  ClosePorts();
  Pause(FTiming.close_pause_ms);
}

int32_t TKV9Control::Execute(int32_t id, std::span<const uint8_t> data) {
  CurCmd = static_cast<uint8_t>(id);
  const ROpCode* row = Active ? FindOpCode(id) : nullptr;
  if (row == nullptr || data.size() > kv9_frame::kMaxRequestData) {
    Answer.clear();
    return -2;
  }
  // Example: Id 8 sends "73" followed by the data.
  TBytes payload(row->Code, row->Code + 2);
  payload.insert(payload.end(), data.begin(), data.end());
  return Exchange(payload);
}

int32_t TKV9Control::Exchange(std::span<const uint8_t> payload) {
  // Bytes that came after the last exchange ended belong to it, as they
  // would had the host's message loop delivered them meanwhile.
  FPump.ProcessPending(0);
  RawAnswer.clear();
  Answer.clear();
  Answered = false;
  int32_t result = -2;
  const bool secret = IsSecretCommand(CurCmd);
  // The sequence advances once per exchange, so every resend carries the same frame.
  Seq = kv9_frame::NextSequence(Seq);
  const TBytes frame = kv9_frame::BuildRequest(Seq, payload);
  FLog.Send(frame, secret);
  // n counts sends: with Retries 2, the frame goes out at most three times before the result is
  // -1.
  for (int32_t n = 0; !Answered; ++n) {
    if (n > Retries) {
      result = -1;
      break;
    }
    Port.Cancel = false;
    Port.Send(frame.data(), frame.size());
    if (Port.Cancel) break;  // the line refused the request: -2
    Port.WaitFor(AnswerWaitMs(Timeout), [this] { return Answered; });
    if (n > 0) FLog.Retry(n);
  }
  if (Answered) result = 1;
  if (result != 1) Answer.clear();
  FLog.Result(result);
  return result;
}

void TKV9Control::OnSerialData(const uint8_t* data, size_t count) {
  kv9_frame::AppendReceived(RawAnswer, data, count);
  // For the recovery command, any bytes received count as the answer, without looking for a frame.
  if (CurCmd == kRecoveryId) {
    Answered = true;
    return;
  }
  Answered = CheckAnswer();
}

bool TKV9Control::CheckAnswer() {
  const auto frame = kv9_frame::LastFrame(RawAnswer);
  if (frame.empty()) return false;
  Answer = CurCmd == kPluBlockId ? kv9_frame::RawAnswer(frame) : kv9_frame::UnpackAnswer(frame);
  FLog.Receive(Answer, IsSecretCommand(CurCmd));
  // An empty answer is logged but does not count, so the wait goes on.
  return !Answer.empty();
}

}  // namespace online
