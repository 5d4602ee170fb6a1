// The event pump's wait on POSIX: one ppoll over the watched ports.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/event_pump_wait.h"

namespace orvx {
namespace {

void ReadPort(TPumpWatch& w, short revents, std::vector<TPumpEvent>& events) {
  const int fd = static_cast<int>(w.port->NativeHandle());
  std::vector<uint8_t> buf(kPumpReadChunk);
  const ssize_t n = ::read(fd, buf.data(), buf.size());
  if (n > 0) {
    buf.resize(static_cast<size_t>(n));
    events.push_back({w.id, TPumpEventKind::kReceived, std::move(buf)});
    return;
  }
  // A raw line with nothing to read gives 0 bytes; only a hang-up or an
  // error says it is gone.
  const bool nothing = n == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (nothing && !(revents & (POLLHUP | POLLERR | POLLNVAL))) return;
  MarkLost(w, events);
}

}  // namespace

void WaitForPortEvents(std::vector<TPumpWatch>& watches, int64_t wait_us, std::vector<TPumpEvent>& events) {
  std::vector<pollfd> fds;
  std::vector<TEventPump::TId> ids;
  for (const auto& w : watches) {
    if (w.lost) continue;
    fds.push_back({static_cast<int>(w.port->NativeHandle()), POLLIN, 0});
    ids.push_back(w.id);
  }
  wait_us = std::max<int64_t>(wait_us, 0);
  const timespec ts{static_cast<time_t>(wait_us / 1'000'000), static_cast<long>(wait_us % 1'000'000 * 1000)};
  const int n = ::ppoll(fds.data(), fds.size(), &ts, nullptr);
  if (n <= 0) return;  // quiet, or interrupted: the caller looks again
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    if (TPumpWatch* w = FindPumpWatch(watches, ids[i])) ReadPort(*w, fds[i].revents, events);
  }
}

}  // namespace orvx
