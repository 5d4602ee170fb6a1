// POSIX termios implementation of SerialPort.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/line_recorder.h"
#include "platform/serial_port.h"

namespace orvx {

// Per-port state behind SerialPort. fd is -1 whenever the port is closed, and each method that
// uses the descriptor checks for that first.
struct SerialPort::Impl {
  int fd = -1;
  std::string device;
  // These are the settings last applied with success. SetSpeed starts from them so that only the
  // speed changes.
  LineSettings settings;
  std::string last_error;

  // Builds the message from errno, so it must run right after the failing call, before anything
  // else can overwrite errno. It returns kSystemError so callers can return it directly.
  PortStatus Fail(const char* what) {
    last_error = std::string(what) + " " + device + ": " + std::strerror(errno);
    return PortStatus::kSystemError;
  }
};

namespace {

// Any rate missing from this table, e.g. 14400, makes ApplySettings refuse the settings.
bool SpeedConstant(int baud, speed_t& out) {
  switch (baud) {
    case 1200: out = B1200; return true;
    case 2400: out = B2400; return true;
    case 4800: out = B4800; return true;
    case 9600: out = B9600; return true;
    case 19200: out = B19200; return true;
    case 38400: out = B38400; return true;
    case 57600: out = B57600; return true;
    case 115200: out = B115200; return true;
    default: return false;
  }
}

// Returns false without touching tio when the speed or data bits are invalid, so Configure can
// report kBadArgument. Flags it does not set keep the values read from the driver.
bool ApplySettings(termios& tio, const LineSettings& s) {
  speed_t speed;
  if (!SpeedConstant(s.baud, speed) || s.data_bits < 5 || s.data_bits > 8) return false;
  // Turns off echo, line editing and character translation so bytes pass unchanged in both
  // directions.
  cfmakeraw(&tio);
  // CLOCAL ignores the modem status lines, so reads work without carrier detect; CREAD enables the
  // receiver.
  tio.c_cflag |= CLOCAL | CREAD;
  // Clears every framing bit first so that only the settings below end up set. Hardware flow
  // control stays off.
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // data_bits is known to be 5..8 here, so the index is 0..3: 7 picks CS7.
  tio.c_cflag |= kSizes[s.data_bits - 5];
  if (s.parity != Parity::kNone) tio.c_cflag |= PARENB;
  if (s.parity == Parity::kOdd) tio.c_cflag |= PARODD;
  if (s.stop_bits == StopBits::kTwo) tio.c_cflag |= CSTOPB;
  // Software flow control is cleared first and then set only where asked for.
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (s.xon_xoff_output) tio.c_iflag |= IXON;
  if (s.xon_xoff_input) tio.c_iflag |= IXOFF;
  // VMIN and VTIME of zero make read return at once with whatever is buffered, possibly nothing.
  // Waiting is left to WaitReadable.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  return true;
}

// TIOCMBIS sets the bits in the mask and TIOCMBIC clears them. err is only written on a real
// failure.
PortStatus ModemLine(int fd, int bit, bool on, std::string& err) {
  const int request = on ? TIOCMBIS : TIOCMBIC;
  if (ioctl(fd, request, &bit) == 0) return PortStatus::kOk;
  // Pseudo-terminals have no modem lines.
  if (errno == ENOTTY || errno == EINVAL || errno == ENOTSUP) return PortStatus::kNotSupported;
  err = std::string("modem line: ") + std::strerror(errno);
  return PortStatus::kSystemError;
}

}  // namespace

SerialPort::SerialPort() : impl_(std::make_unique<Impl>()) {}
SerialPort::~SerialPort() { Close(); }

// Closes any open port first, so Open also reopens. The device name is stored before the open so
// that failure messages name it.
PortStatus SerialPort::Open(const std::string& device, const LineSettings& settings) {
  Close();
  impl_->device = device;
  // O_NOCTTY keeps the device from becoming the controlling terminal. O_NONBLOCK lets open return
  // without waiting for carrier and makes reads and writes non-blocking.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return impl_->Fail("cannot open");
  // Stored before locking and configuring so that the Close calls on their failure paths close
  // this descriptor.
  impl_->fd = fd;
  // Keep a second program off the line; ptys and some drivers refuse this.
  if (ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
    // Fail reads errno, so it must run before Close, whose calls can change it.
    PortStatus st = impl_->Fail("cannot lock");
    Close();
    return st;
  }
  // Configure needs impl_->fd, which is why it runs only after the descriptor is stored.
  const PortStatus st = Configure(settings);
  if (st != PortStatus::kOk) {
    Close();
    return st;
  }
  // Discards bytes queued in either direction before the new settings took effect.
  tcflush(fd, TCIOFLUSH);
  // recorder_ was reset by Close, so the Configure above recorded nothing. Recording begins only
  // once the port is fully open.
  recorder_ = TLineRecorder::Start(device, settings.baud);
  return PortStatus::kOk;
}

// When the port is already closed this only resets the recorder, so the destructor and Open can
// call it unconditionally.
void SerialPort::Close() {
  recorder_.reset();
  if (impl_->fd >= 0) {
    // The lock outlives us while another descriptor holds the device open
    // (the simulated register keeps its pseudo-terminal open): release it.
    ioctl(impl_->fd, TIOCNXCL);
    ::close(impl_->fd);
    // Marks the port closed so later calls return kNotOpen and a second Close does not close a
    // number that may by then belong to another file.
    impl_->fd = -1;
  }
}

bool SerialPort::IsOpen() const { return impl_->fd >= 0; }
const std::string& SerialPort::Device() const { return impl_->device; }
const std::string& SerialPort::LastError() const { return impl_->last_error; }
intptr_t SerialPort::NativeHandle() const { return impl_->fd; }

// Starts from the current attributes so the fields ApplySettings leaves alone keep the driver's
// values.
PortStatus SerialPort::Configure(const LineSettings& settings) {
  if (impl_->fd < 0) return PortStatus::kNotOpen;
  termios tio{};
  if (tcgetattr(impl_->fd, &tio) != 0) return impl_->Fail("cannot read settings of");
  if (!ApplySettings(tio, settings)) {
    impl_->last_error = "unsupported line settings for " + impl_->device;
    return PortStatus::kBadArgument;
  }
  if (tcsetattr(impl_->fd, TCSANOW, &tio) != 0) return impl_->Fail("cannot configure");
  // Stored only after tcsetattr succeeded, so Speed() reports what the line actually has.
  impl_->settings = settings;
  if (recorder_) recorder_->SpeedChanged(settings.baud);
  return PortStatus::kOk;
}

// If this fails, the old settings stay both on the line and in impl_->settings.
PortStatus SerialPort::SetSpeed(int baud) {
  LineSettings s = impl_->settings;
  s.baud = baud;
  return Configure(s);
}

int SerialPort::Speed() const { return impl_->settings.baud; }

PortStatus SerialPort::SetDtr(bool on) {
  if (impl_->fd < 0) return PortStatus::kNotOpen;
  return ModemLine(impl_->fd, TIOCM_DTR, on, impl_->last_error);
}

PortStatus SerialPort::SetRts(bool on) {
  if (impl_->fd < 0) return PortStatus::kNotOpen;
  return ModemLine(impl_->fd, TIOCM_RTS, on, impl_->last_error);
}

// FIONREAD gives the bytes in the input queue. A negative count is reported as zero.
PortStatus SerialPort::BytesWaiting(size_t& count) {
  count = 0;
  if (impl_->fd < 0) return PortStatus::kNotOpen;
  int n = 0;
  if (ioctl(impl_->fd, FIONREAD, &n) != 0) return impl_->Fail("cannot query");
  count = n > 0 ? static_cast<size_t>(n) : 0;
  return PortStatus::kOk;
}

// The descriptor is non-blocking, so an empty queue (EAGAIN), a signal (EINTR) and an end of file
// all give kOk with got 0.
PortStatus SerialPort::Read(uint8_t* buf, size_t max, size_t& got) {
  got = 0;
  if (impl_->fd < 0) return PortStatus::kNotOpen;
  if (max == 0) return PortStatus::kOk;
  const ssize_t n = ::read(impl_->fd, buf, max);
  if (n >= 0) {
    got = static_cast<size_t>(n);
    if (recorder_) recorder_->Received(buf, got);
    return PortStatus::kOk;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return PortStatus::kOk;
  return impl_->Fail("cannot read");
}

PortStatus SerialPort::Write(const uint8_t* buf, size_t count) {
  if (impl_->fd < 0) return PortStatus::kNotOpen;
  // The whole buffer is recorded before any byte is written, so a write that fails partway still
  // appears in full.
  if (recorder_) recorder_->Sent(buf, count);
  size_t done = 0;
  // Partial writes advance done: a count of 100 written as 64 and then 36 takes two passes.
  while (done < count) {
    const ssize_t n = ::write(impl_->fd, buf + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // When the output queue is full, waits up to one second for room and tries again. A time-out
    // also loops, so Write keeps waiting until it can finish or a real error occurs.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{impl_->fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) < 0 && errno != EINTR) return impl_->Fail("cannot wait to write");
      continue;
    }
    return impl_->Fail("cannot write");
  }
  return PortStatus::kOk;
}

// Records bytes that reached the caller without going through Read, so the recording stays
// complete.
void SerialPort::NoteReceived(const uint8_t* buf, size_t count) {
  if (recorder_) recorder_->Received(buf, count);
}

// tcdrain blocks until all output has been transmitted. It is retried when a signal interrupts it.
PortStatus SerialPort::Drain() {
  if (impl_->fd < 0) return PortStatus::kNotOpen;
  while (tcdrain(impl_->fd) != 0) {
    if (errno != EINTR) return impl_->Fail("cannot drain");
  }
  return PortStatus::kOk;
}

// TIOCOUTQ gives the number of bytes written but not yet sent.
PortStatus SerialPort::OutputQueued(size_t& count) {
  count = 0;
  if (impl_->fd < 0) return PortStatus::kNotOpen;
  int n = 0;
  if (ioctl(impl_->fd, TIOCOUTQ, &n) != 0) return impl_->Fail("cannot query");
  count = n > 0 ? static_cast<size_t>(n) : 0;
  return PortStatus::kOk;
}

PortStatus SerialPort::WaitReadable(int64_t timeout_us, bool& ready) {
  ready = false;
  if (impl_->fd < 0) return PortStatus::kNotOpen;
  // A negative time-out becomes zero, which makes ppoll only check and return at once.
  if (timeout_us < 0) timeout_us = 0;
  pollfd p{impl_->fd, POLLIN, 0};
  // Splits microseconds into seconds and nanoseconds: 2'500'000 gives 2 s and 500'000'000 ns.
  const timespec ts{static_cast<time_t>(timeout_us / 1'000'000),
                    static_cast<long>((timeout_us % 1'000'000) * 1000)};
  const int n = ::ppoll(&p, 1, &ts, nullptr);
  if (n < 0) {
    // An interrupted wait returns kOk with ready false, and the caller's loop tries again.
    if (errno == EINTR) return PortStatus::kOk;
    return impl_->Fail("cannot wait on");
  }
  if (n > 0 && (p.revents & POLLIN)) {
    int waiting = 0;
    // POLLIN is confirmed by counting the waiting bytes. If the count itself fails, the port is
    // still reported as ready.
    ready = ioctl(impl_->fd, FIONREAD, &waiting) != 0 || waiting > 0;
  }
  // A hang-up (the other side of a pseudo-terminal went away) or an end of
  // file is not input; the caller's deadline handles it. Sleep out the rest
  // so callers never spin on a line that keeps saying "readable".
  if (n > 0 && !ready) {
    ::nanosleep(&ts, nullptr);
  }
  return PortStatus::kOk;
}

}  // namespace orvx
