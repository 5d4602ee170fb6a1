/*
 * Wraps one serial port for a transport: Open hands the port to the event pump with three
 * callbacks, one passing received bytes to the transport's receiver, one setting SendDone and one
 * marking the line failed. Every wait loops on the pump in steps of at most kPollStepMs and ends
 * early once KeepWaiting turns a line failure into Cancel. Open must come before Send, and Close
 * unwatches the port before closing it. FLineFailed and Cancel are cleared only by a successful
 * Open, so after a failure every wait returns at once.
 */
#include "online/transports/serial_channel.h"

#include <algorithm>

#include "online/common/files.h"
#include "online/common/library_messages.h"
#include "platform/clock.h"
#include "platform/host_paths.h"

namespace online {
namespace {

// A send may take this much longer than its bytes' line time before the line
// counts as lost (a stalled driver, a pulled adapter that raises no error).
constexpr int64_t kSendGraceMs = 1000;

}  // namespace

TSerialChannel::TSerialChannel(TReceiver receiver, orvx::TEventPump& pump)
    : FPump(pump), FReceiver(std::move(receiver)) {}

TSerialChannel::~TSerialChannel() { Close(); }

bool TSerialChannel::Open(const std::string& comm_name, int speed, TOpenFailure failure) {
  // Closing first drops any earlier watch, so reopening never leaves two watches calling into this
  // object.
  Close();
  FSpeed = speed;
  orvx::LineSettings settings;
  settings.baud = speed;
  settings.xon_xoff_input = true;
  const std::string device = orvx::ResolvePortName(comm_name);
  // A name that resolves to nothing fails the same way as a port that refuses to open.
  if (device.empty() || FPort.Open(device, settings) != orvx::PortStatus::kOk) {
    if (failure == TOpenFailure::kShow)
      ShowMessage("Error opening " + comm_name + "!\r\nplease select other ports.");
    return false;
  }
  // Pseudo-terminals and some adapters have no modem lines; that is no failure.
  FPort.SetDtr(false);
  FPort.SetRts(true);
  // The callbacks capture this, so the watch must be removed before the object goes; the
  // destructor's Close does that.
  FWatch = FPump.WatchPort(FPort, {[this](const uint8_t* d, size_t n) { FReceiver(d, n); },
                                   [this] { SendDone = true; }, [this] { FLineFailed = Cancel = true; }});
  // The flags are cleared only after the watch is in place, so a failure from an earlier open no
  // longer ends waits.
  FLineFailed = false;
  Cancel = false;
  SendDone = true;
  return true;
}

void TSerialChannel::Close() {
  if (FWatch != 0) FPump.UnwatchPort(FWatch);
  FWatch = 0;
  FPort.Close();
  // SendDone is set true so a WaitSent after Close does not wait.
  SendDone = true;
}

bool TSerialChannel::SetSpeed(int speed) {
  FSpeed = speed;
  // On a closed port the speed is only stored and the call succeeds.
  if (!FPort.IsOpen() || FPort.SetSpeed(speed) == orvx::PortStatus::kOk) return true;
  FLineFailed = Cancel = true;
  return false;
}

void TSerialChannel::Send(const uint8_t* data, size_t count) {
  SendDone = false;
  // Remembered so WaitSent can size its deadline to this send.
  FSendBytes = count;
  // Sending with no watch, that is on a port that is not open, counts as a lost line.
  if (FWatch == 0 || FPump.Send(FWatch, data, count) != orvx::PortStatus::kOk) FLineFailed = Cancel = true;
}

bool TSerialChannel::KeepWaiting() {
  // The failure is latched into Cancel, so clearing Cancel by hand does not resume waits while
  // FLineFailed stands.
  if (FLineFailed) Cancel = true;
  return !Cancel;
}

bool TSerialChannel::WaitSent() {
  // If one character took 1000 µs, a 301-byte send would give line_ms 301 and a deadline 2 × 301 +
  // 1000 = 1602 ms away.
  const int64_t line_ms = static_cast<int64_t>(FSendBytes) * orvx::CharacterTimeUs(FSpeed) / 1000;
  const int64_t deadline = orvx::TickMs() + 2 * line_ms + kSendGraceMs;
  while (!SendDone && KeepWaiting()) {
    const int64_t left = deadline - orvx::TickMs();
    // Passing the deadline also sets FLineFailed, so later waits end at once until the next Open.
    if (left <= 0) {
      FLineFailed = Cancel = true;
      break;
    }
    // Each step lasts at most kPollStepMs, so the deadline and Cancel are checked at least that
    // often, and the step never runs past the deadline.
    FPump.ProcessPending(std::min(left, kPollStepMs));
  }
  return SendDone && !Cancel;
}

TSerialChannel::TWaitEnd TSerialChannel::WaitFor(int64_t interval_ms, const std::function<bool()>& done) {
  TimedOut = false;
  const auto timer = FPump.StartTimer(interval_ms, [this] { TimedOut = true; });
  while (!TimedOut && !done() && KeepWaiting()) FPump.ProcessPending(kPollStepMs);
  // The timer is stopped on every exit, so it cannot set TimedOut during a later wait.
  FPump.StopTimer(timer);
  if (Cancel) return TWaitEnd::kCancelled;
  // done() is asked again so that an answer arriving in the last step counts, even if the timer
  // fired too.
  return done() ? TWaitEnd::kDone : TWaitEnd::kTimedOut;
}

bool TSerialChannel::Pause(int64_t ms) {
  const int64_t deadline = orvx::TickMs() + ms;
  // The time left is recomputed from the clock; with ms ≤ 0 no events are processed.
  for (int64_t left = ms; left > 0 && KeepWaiting(); left = deadline - orvx::TickMs()) {
    FPump.ProcessPending(std::min(left, kPollStepMs));
  }
  return KeepWaiting();
}

std::vector<std::string> TSerialChannel::HexLines(const uint8_t* data, size_t count, size_t per_line) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    // With per_line 16 and 20 bytes, this gives one line of 16 bytes and one of 4; 0 bytes give no
    // lines at all.
    if (lines.empty() || (per_line > 0 && i % per_line == 0)) lines.emplace_back();
    lines.back() += kDigits[data[i] >> 4];
    lines.back() += kDigits[data[i] & 0x0F];
    lines.back() += ' ';
  }
  return lines;
}

bool TSerialChannel::SaveDebugLog() const {
  TTargetFile file;
  const auto directory = orvx::ProgramOutputDirectory();
  // With no output directory, or when the file cannot be created, the result is false and nothing
  // is written.
  if (directory.empty() || !file.Create(directory / "DEBUG.LOG")) return false;
  for (const auto& line : DebugLines) file.WriteLine(line);
  return file.Commit();
}

}  // namespace online
