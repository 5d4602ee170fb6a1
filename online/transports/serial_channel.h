// What both transports of the library do with their serial line: open it
// with the library's line settings (or say why not, through the library's
// message sink), send without blocking, and wait on the thread's event pump
// - for a send to leave the line, for an answer, for a timer - while the
// transport's receive handler runs in between. Also keeps the debug trace
// that a transport writes to DEBUG.LOG when it closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/serial_port.h"

namespace online {

// One step of a wait: the transports look at their state at least this often.
inline constexpr int64_t kPollStepMs = 100;

class TSerialChannel {
 public:
  using TReceiver = std::function<void(const uint8_t* data, size_t count)>;

  enum class TWaitEnd { kDone, kTimedOut, kCancelled };
  // Whether a port that cannot be opened is announced to the user.
  enum class TOpenFailure { kShow, kQuiet };

  explicit TSerialChannel(TReceiver receiver, orvx::TEventPump& pump = orvx::TEventPump::Default());
  ~TSerialChannel();
  TSerialChannel(const TSerialChannel&) = delete;
  TSerialChannel& operator=(const TSerialChannel&) = delete;

  // Opens `comm_name` ("COMn" or a device path) at `speed`: 8N1, DTR off,
  // RTS on, no hardware or sending-side flow control, receive-side XON/XOFF.
  // False when it cannot be opened, with kShow after "Error opening <name>!"
  // CR LF "please select other ports." went to the library's message sink.
  bool Open(const std::string& comm_name, int speed, TOpenFailure failure = TOpenFailure::kShow);
  void Close();
  bool IsOpen() const { return FPort.IsOpen(); }

  // Speed used from now on; applied at once when open. False when the open
  // line refused it: the line then counts as failed (Cancel).
  bool SetSpeed(int speed);
  int Speed() const { return FSpeed; }

  // SendDone := false and the bytes go out; SendDone turns true once they
  // have left the line. A line that refuses them sets Cancel.
  void Send(const uint8_t* data, size_t count);
  void Send(const std::string& bytes) { Send(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }

  // Processes events until SendDone or Cancel; true when sent. A send that
  // does not leave the line in far more than its line time counts as a lost
  // line (Cancel).
  bool WaitSent();
  // TimedOut := false, starts the timer and processes events until `done()`,
  // the timer or Cancel; stops the timer.
  TWaitEnd WaitFor(int64_t interval_ms, const std::function<bool()>& done);
  // Processes events for `ms`; false when Cancel was set meanwhile.
  bool Pause(int64_t ms);

  // Set by a failed send or a lost line; the transports also set it to give up.
  bool Cancel = false;
  bool SendDone = true;
  bool TimedOut = false;

  // The debug trace. Lines are texts; Hex gives the dump layout of the traces.
  std::vector<std::string> DebugLines;
  // Two uppercase hex digits and a blank per byte, a new line after every
  // `per_line` bytes (0: one line).
  static std::vector<std::string> HexLines(const uint8_t* data, size_t count, size_t per_line);
  // Writes DebugLines to "DEBUG.LOG" in the directory the host program
  // writes its files to, replacing it; false when it cannot be written.
  bool SaveDebugLog() const;

 private:
  // Sets Cancel when the line failed; false when the wait must end.
  bool KeepWaiting();

  orvx::TEventPump& FPump;
  TReceiver FReceiver;
  orvx::SerialPort FPort;
  orvx::TEventPump::TId FWatch = 0;
  int FSpeed = 9600;
  size_t FSendBytes = 0;     // size of the send SendDone waits for
  bool FLineFailed = false;  // until the next Open: every wait ends at once
};

}  // namespace online
