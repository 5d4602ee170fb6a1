// Win32 implementation of SerialPort. The port is opened for overlapped I/O so
// that a wait for input has an event to block on and a deadline; reads take
// what the driver holds and return at once, as on POSIX.
#include <windows.h>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/line_recorder.h"
#include "platform/serial_port.h"
#include "platform/serial_wait_win32.h"
#include "platform/win32_error.h"

namespace orvx {
namespace {

// The driver's queues; larger than any frame the tools send or await.
constexpr DWORD kQueueBytes = 16384;

// Every overlapped call of one port is finished before the next begins, so
// one event serves them all.
class TOverlapped {
 public:
  // The manual-reset event (TRUE) stays signalled until Fresh resets it. A null event marks the
  // object invalid, as Valid checks.
  TOverlapped() { io_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~TOverlapped() {
    if (io_.hEvent != nullptr) CloseHandle(io_.hEvent);
  }
  TOverlapped(const TOverlapped&) = delete;
  TOverlapped& operator=(const TOverlapped&) = delete;

  // Zeroes the OVERLAPPED for the next call but keeps the one event. Resetting it stops a signal
  // left over from the previous call from ending the next wait early.
  OVERLAPPED* Fresh() {
    HANDLE event = io_.hEvent;
    io_ = OVERLAPPED{};
    io_.hEvent = event;
    ResetEvent(event);
    return &io_;
  }
  bool Valid() const { return io_.hEvent != nullptr; }

 private:
  OVERLAPPED io_{};
};

// Waits for a call that went pending; `done` is its byte count.
bool Finish(HANDLE port, OVERLAPPED* io, BOOL started, DWORD& done) {
  // started true means ReadFile or WriteFile finished at once, so the count is fetched without
  // waiting. Otherwise only ERROR_IO_PENDING means the call is still running, and
  // GetOverlappedResult waits for it; any other error fails. GetLastError is read before anything
  // else can change it.
  if (started) return GetOverlappedResult(port, io, &done, FALSE) != 0;
  if (GetLastError() != ERROR_IO_PENDING) return false;
  return GetOverlappedResult(port, io, &done, TRUE) != 0;
}

// Also a refusal without a reason: Wine's on a pseudo-terminal.
bool IsControlUnsupported(DWORD error) {
  // These codes count as "the port has no such control" rather than as a failure. ERROR_SUCCESS
  // covers a call that fails without setting an error.
  return error == ERROR_SUCCESS || error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
         error == ERROR_INVALID_PARAMETER || error == ERROR_GEN_FAILURE;
}

}  // namespace

struct SerialPort::Impl {
  HANDLE handle = INVALID_HANDLE_VALUE;
  // One OVERLAPPED serves every read and write of this port. Read and Write each finish their call
  // before returning.
  TOverlapped io;
  std::string device;
  LineSettings settings;
  // The modem lines as last asked for: a new DCB must not change them.
  bool dtr = true;
  bool rts = true;
  std::string last_error;
  // A byte that ended a wait, read before the others still waiting.
  int taken = -1;

  // Uses GetLastError, so it must be called right after the failing call.
  PortStatus Fail(const char* what) {
    last_error = std::string(what) + " " + device + ": " + Win32ErrorText(GetLastError());
    return PortStatus::kSystemError;
  }
  // ClearCommError fills in the queue counts and also clears any pending line error. The error
  // flags themselves are discarded.
  bool Status(COMSTAT& stat) {
    DWORD errors = 0;
    return ClearCommError(handle, &errors, &stat) != 0;
  }
  PortStatus ApplySettings(const LineSettings& s);
  PortStatus ModemLine(bool on, DWORD set, DWORD clear);
};

PortStatus SerialPort::Impl::ApplySettings(const LineSettings& s) {
  // Any positive rate passes here. The driver decides at SetCommState whether it supports it.
  if (s.baud <= 0 || s.data_bits < 5 || s.data_bits > 8) {
    last_error = "unsupported line settings for " + device;
    return PortStatus::kBadArgument;
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // Starting from the driver's current DCB keeps every field not set below.
  if (!GetCommState(handle, &dcb)) return Fail("cannot read settings of");
  dcb.BaudRate = static_cast<DWORD>(s.baud);
  dcb.ByteSize = static_cast<BYTE>(s.data_bits);
  dcb.Parity = s.parity == Parity::kNone ? NOPARITY : s.parity == Parity::kOdd ? ODDPARITY : EVENPARITY;
  dcb.fParity = s.parity != Parity::kNone;
  dcb.StopBits = s.stop_bits == StopBits::kTwo ? TWOSTOPBITS : ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  // DTR and RTS come from the last successful SetDtr and SetRts, so a reconfiguration does not
  // change them.
  dcb.fDtrControl = dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
  dcb.fRtsControl = rts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  dcb.fOutX = s.xon_xoff_output;
  dcb.fInX = s.xon_xoff_input;
  // Keeps transmitting after this side has sent XOFF.
  dcb.fTXContinueOnXoff = TRUE;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  // The driver's own limits where it has them; else a quarter of the queue.
  if (dcb.XonLim == 0) dcb.XonLim = kQueueBytes / 4;
  if (dcb.XoffLim == 0) dcb.XoffLim = kQueueBytes / 4;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(handle, &dcb)) {
    // A driver refuses values it cannot take, such as an unsupported rate, with
    // ERROR_INVALID_PARAMETER. That is reported as kBadArgument, as on POSIX.
    if (GetLastError() == ERROR_INVALID_PARAMETER) {
      last_error = "unsupported line settings for " + device;
      return PortStatus::kBadArgument;
    }
    return Fail("cannot configure");
  }
  // Stored only after SetCommState succeeded, so Speed() and SetSpeed match the line.
  settings = s;
  return PortStatus::kOk;
}

// Returns kNotSupported on ports without modem lines so that callers can carry on.
PortStatus SerialPort::Impl::ModemLine(bool on, DWORD set, DWORD clear) {
  if (handle == INVALID_HANDLE_VALUE) return PortStatus::kNotOpen;
  if (EscapeCommFunction(handle, on ? set : clear)) return PortStatus::kOk;
  // Virtual ports and pseudo-terminals have no modem lines.
  if (IsControlUnsupported(GetLastError())) return PortStatus::kNotSupported;
  return Fail("modem line of");
}

SerialPort::SerialPort() : impl_(std::make_unique<Impl>()) {}
SerialPort::~SerialPort() {
  Close();
}

PortStatus SerialPort::Open(const std::string& device, const LineSettings& settings) {
  Close();
  Impl& p = *impl_;
  p.device = device;
  // Both lines are asserted again for each open, so the first DCB raises DTR and RTS.
  p.dtr = p.rts = true;
  // Without the event no overlapped call could be waited on, so the open is refused before any
  // handle is created.
  if (!p.io.Valid()) return p.Fail("no event for");
  // Converted to UTF-16 for CreateFileW so that no character of the name is lost.
  const std::u16string name = Utf8ToUtf16(device);
  // No sharing: a second program stays off the line.
  p.handle = CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), GENERIC_READ | GENERIC_WRITE, 0,
                         nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (p.handle == INVALID_HANDLE_VALUE) return p.Fail("cannot open");
  // Read asks only for bytes already queued, so with these time-outs it returns at once.
  // TFirstByteRead asks for one byte more, which turns the read into a wait.
  COMMTIMEOUTS timeouts = kWaitingReads;
  // Drops any byte held over from a previous open.
  p.taken = -1;
  PortStatus st = PortStatus::kOk;
  // Ports that cannot resize their queues keep the driver's sizes. Only other SetupComm failures
  // abort the open.
  if (!SetupComm(p.handle, kQueueBytes, kQueueBytes) && !IsControlUnsupported(GetLastError())) {
    st = p.Fail("cannot size the queues of");
  } else if (!SetCommTimeouts(p.handle, &timeouts)) {
    st = p.Fail("cannot set time-outs of");
  } else {
    st = p.ApplySettings(settings);
  }
  if (st != PortStatus::kOk) {
    // Close releases the handle, so a failed Open leaves the port closed with last_error already
    // set.
    Close();
    return st;
  }
  // Discards anything queued in either direction before this open.
  PurgeComm(p.handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
  recorder_ = TLineRecorder::Start(device, settings.baud);
  return PortStatus::kOk;
}

void SerialPort::Close() {
  recorder_.reset();
  if (impl_->handle != INVALID_HANDLE_VALUE) {
    CloseHandle(impl_->handle);
    // Marks the port closed for IsOpen and for a second Close. taken is cleared by the next Open.
    impl_->handle = INVALID_HANDLE_VALUE;
  }
}

bool SerialPort::IsOpen() const {
  return impl_->handle != INVALID_HANDLE_VALUE;
}
const std::string& SerialPort::Device() const {
  return impl_->device;
}
const std::string& SerialPort::LastError() const {
  return impl_->last_error;
}
intptr_t SerialPort::NativeHandle() const {
  // Returns -1 when closed, as on POSIX.
  return IsOpen() ? reinterpret_cast<intptr_t>(impl_->handle) : -1;
}

PortStatus SerialPort::Configure(const LineSettings& settings) {
  if (!IsOpen()) return PortStatus::kNotOpen;
  // ApplySettings stores the settings only on success, so the recorder hears only of speeds
  // actually applied.
  const PortStatus st = impl_->ApplySettings(settings);
  if (st == PortStatus::kOk && recorder_) recorder_->SpeedChanged(settings.baud);
  return st;
}

PortStatus SerialPort::SetSpeed(int baud) {
  LineSettings s = impl_->settings;
  s.baud = baud;
  return Configure(s);
}

int SerialPort::Speed() const {
  return impl_->settings.baud;
}

PortStatus SerialPort::SetDtr(bool on) {
  const PortStatus st = impl_->ModemLine(on, SETDTR, CLRDTR);
  // Remembered only on success. After kNotSupported the flag keeps its old value, which the next
  // DCB then uses.
  if (st == PortStatus::kOk) impl_->dtr = on;
  return st;
}

PortStatus SerialPort::SetRts(bool on) {
  const PortStatus st = impl_->ModemLine(on, SETRTS, CLRRTS);
  if (st == PortStatus::kOk) impl_->rts = on;
  return st;
}

PortStatus SerialPort::BytesWaiting(size_t& count) {
  count = 0;
  if (!IsOpen()) return PortStatus::kNotOpen;
  COMSTAT stat{};
  if (!impl_->Status(stat)) return impl_->Fail("cannot query");
  // Three bytes in the driver's queue plus a held byte give 4.
  count = stat.cbInQue + (impl_->taken >= 0 ? 1 : 0);
  return PortStatus::kOk;
}

PortStatus SerialPort::Read(uint8_t* buf, size_t max, size_t& got) {
  got = 0;
  if (!IsOpen()) return PortStatus::kNotOpen;
  if (max == 0) return PortStatus::kOk;
  Impl& p = *impl_;
  // The held byte goes first because it arrived before everything still in the driver's queue.
  if (p.taken >= 0) {
    buf[got++] = static_cast<uint8_t>(p.taken);
    p.taken = -1;
  }
  COMSTAT stat{};
  if (!p.Status(stat)) return p.Fail("cannot query");
  // Only what is there: a read of more would wait for it.
  const auto want = static_cast<DWORD>(std::min<size_t>(max - got, stat.cbInQue));
  if (want > 0) {
    OVERLAPPED* io = p.io.Fresh();
    DWORD done = 0;
    if (!Finish(p.handle, io, ReadFile(p.handle, buf + got, want, nullptr, io), done))
      return p.Fail("cannot read");
    got += done;
  }
  // The whole buffer is recorded once, including the held byte.
  if (recorder_) recorder_->Received(buf, got);
  return PortStatus::kOk;
}

PortStatus SerialPort::Write(const uint8_t* buf, size_t count) {
  if (!IsOpen()) return PortStatus::kNotOpen;
  if (recorder_) recorder_->Sent(buf, count);
  Impl& p = *impl_;
  while (count > 0) {
    OVERLAPPED* io = p.io.Fresh();
    // WriteFile counts in DWORD, so a larger count is sent in chunks of at most MAXDWORD bytes.
    const DWORD want = static_cast<DWORD>(std::min<size_t>(count, MAXDWORD));
    DWORD done = 0;
    if (!Finish(p.handle, io, WriteFile(p.handle, buf, want, nullptr, io), done))
      return p.Fail("cannot write");
    // A write that completes with zero bytes would otherwise loop forever, so it is reported as a
    // write fault.
    if (done == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return p.Fail("cannot write");
    }
    buf += done;
    count -= done;
  }
  return PortStatus::kOk;
}

void SerialPort::NoteReceived(const uint8_t* buf, size_t count) {
  if (recorder_) recorder_->Received(buf, count);
}

PortStatus SerialPort::Drain() {
  if (!IsOpen()) return PortStatus::kNotOpen;
  // On a communications device this waits until the output queue is sent.
  if (!FlushFileBuffers(impl_->handle)) return impl_->Fail("cannot drain");
  return PortStatus::kOk;
}

PortStatus SerialPort::OutputQueued(size_t& count) {
  count = 0;
  if (!IsOpen()) return PortStatus::kNotOpen;
  COMSTAT stat{};
  if (!impl_->Status(stat)) return impl_->Fail("cannot query");
  // cbOutQue is the number of bytes written but not yet sent.
  count = stat.cbOutQue;
  return PortStatus::kOk;
}

PortStatus SerialPort::WaitReadable(int64_t timeout_us, bool& ready) {
  ready = false;
  size_t waiting = 0;
  // Bytes already queued or held make the port ready without starting a read. A failing
  // BytesWaiting, e.g. on a closed port, returns its status.
  if (PortStatus st = BytesWaiting(waiting); st != PortStatus::kOk || waiting > 0) {
    ready = waiting > 0;
    return st;
  }
  Impl& p = *impl_;
  TFirstByteRead wait;
  if (!wait.Start(p.handle)) return p.Fail("cannot wait on");
  // Rounds microseconds up to whole milliseconds so a short wait is not zero: 1500 us gives 2 ms
  // and 1 us gives 1 ms. Zero or negative gives 0, only a check.
  const int64_t ms = timeout_us > 0 ? (timeout_us + 999) / 1000 : 0;
  // Capped below INFINITE so a huge time-out never means waiting forever. The result is ignored
  // because Finish decides what happened.
  WaitForSingleObject(wait.Event(), static_cast<DWORD>(std::min<int64_t>(ms, INFINITE - 1)));
  uint8_t byte = 0;
  bool failed = false;
  // Finish cancels the read if no byte came and waits for the cancel to complete, so the read is
  // over before wait goes out of scope. A byte that did come is kept in taken for the next Read.
  if (wait.Finish(byte, failed)) p.taken = byte;
  // A cancelled read counts as no input; only other errors fail.
  if (failed) return p.Fail("cannot wait on");
  ready = p.taken >= 0;
  return PortStatus::kOk;
}

}  // namespace orvx
