// The event pump's wait on POSIX: one ppoll over the watched ports.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/event_pump_wait.h"

namespace orvx {
namespace {

// Through the port, so that what it reads is recorded like any other read.
void ReadPort(TPumpWatch& w, short revents, std::vector<TPumpEvent>& events) {
  std::vector<uint8_t> buf(kPumpReadChunk);
  size_t got = 0;
  const PortStatus st = w.port->Read(buf.data(), buf.size(), got);
  if (st == PortStatus::kOk && got > 0) {
    buf.resize(got);
    events.push_back({w.id, TPumpEventKind::kReceived, std::move(buf)});
    return;
  }
  // A raw line with nothing to read gives 0 bytes; only a hang-up or an
  // error says it is gone.
  if (st == PortStatus::kOk && !(revents & (POLLHUP | POLLERR | POLLNVAL))) return;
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
