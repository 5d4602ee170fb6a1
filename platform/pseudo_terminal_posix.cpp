/*
 * POSIX PseudoTerminal: Create opens and unlocks a master with posix_openpt and opens the device
 * side itself. It then sets the device side raw at 9600 bit/s and makes the master non-blocking.
 * Read waits with ppoll and reads what is there, Write loops until every byte is taken, and
 * LineSpeed reads back the device side's settings. Close releases both descriptors; Create calls
 * it first and on each failure.
 */
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/pseudo_terminal.h"

namespace orvx {

PseudoTerminal::~PseudoTerminal() { Close(); }

bool PseudoTerminal::Create() {
  Close();
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    error_ = std::string("no pseudo-terminal: ") + std::strerror(errno);
    Close();
    return false;
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) {
    error_ = std::string("ptsname: ") + std::strerror(errno);
    Close();
    return false;
  }
  path_ = name;
  // Holding the device side open here keeps the pair alive between programs and gives LineSpeed a
  // descriptor to query.
  device_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (device_ < 0) {
    error_ = std::string("cannot open ") + name + ": " + std::strerror(errno);
    Close();
    return false;
  }
  termios tio{};
  tcgetattr(device_, &tio);
  cfmakeraw(&tio);
  cfsetispeed(&tio, B9600);
  cfsetospeed(&tio, B9600);
  tcsetattr(device_, TCSANOW, &tio);
  // A non-blocking master lets Read, Write and DiscardInput return instead of waiting when nothing
  // is there.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

void PseudoTerminal::Close() {
  if (device_ >= 0) ::close(device_);
  if (master_ >= 0) ::close(master_);
  device_ = master_ = -1;
}

bool PseudoTerminal::Read(uint8_t* buf, size_t max, size_t& got, int64_t timeout_us) {
  got = 0;
  if (master_ < 0) return false;
  pollfd p{master_, POLLIN, 0};
  const timespec ts{static_cast<time_t>(timeout_us / 1'000'000),
                    static_cast<long>((timeout_us % 1'000'000) * 1000)};
  const int n = ::ppoll(&p, 1, &ts, nullptr);
  if (n < 0) return errno == EINTR;
  // A hang-up or error without POLLIN counts as a time-out, not a hard error.
  if (n == 0 || !(p.revents & POLLIN)) return true;
  const ssize_t r = ::read(master_, buf, max);
  if (r > 0) got = static_cast<size_t>(r);
  // EAGAIN, EINTR and EIO are not hard errors; got then stays 0.
  return r >= 0 || errno == EAGAIN || errno == EINTR || errno == EIO;
}

bool PseudoTerminal::Write(const uint8_t* buf, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(master_, buf + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // With the output buffer full, waits up to 100 ms for room and tries again.
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      error_ = std::string("write: ") + std::strerror(errno);
      return false;
    }
  }
  return true;
}

int PseudoTerminal::LineSpeed() const {
  termios tio{};
  if (device_ < 0 || tcgetattr(device_, &tio) != 0) return 0;
  switch (cfgetospeed(&tio)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
  }
}

void PseudoTerminal::DiscardInput() {
  uint8_t buf[512];
  // Reads until the non-blocking master has nothing left.
  while (::read(master_, buf, sizeof buf) > 0) {
  }
}

}  // namespace orvx
