// POSIX event pump: one ppoll over the watched ports, with the nearest timer
// or send check as its limit. A send counts as complete when the driver's
// output queue is empty; it is looked at again when the bytes still queued
// should have left at the port's speed, so the wait never spins.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/clock.h"
#include "platform/event_pump.h"

namespace orvx {
namespace {

constexpr size_t kReadChunk = 4096;

enum class TEventKind { kReceived, kSent, kLost };

struct TEvent {
  TEventPump::TId port;
  TEventKind kind;
  std::vector<uint8_t> bytes;
};

}  // namespace

struct TEventPump::Impl {
  struct Watch {
    TId id;
    SerialPort* port;
    TPortHandlers handlers;
    bool lost = false;
    bool sending = false;
    int64_t check_send_at_us = 0;
  };
  struct Timer {
    TId id;
    int64_t due_us;
    THandler expired;
  };

  std::vector<Watch> watches;
  std::vector<Timer> timers;
  TId next_id = 1;

  Watch* FindWatch(TId id) {
    auto it = std::find_if(watches.begin(), watches.end(), [id](const Watch& w) { return w.id == id; });
    return it == watches.end() ? nullptr : &*it;
  }

  // Looks at the send again when the `queued` bytes should have left the line.
  static void RecheckSendAfter(Watch& w, int64_t now_us, size_t queued) {
    w.check_send_at_us = now_us + static_cast<int64_t>(queued) * CharacterTimeUs(w.port->Speed());
  }

  int64_t NextWakeUs(int64_t deadline_us) const {
    int64_t wake = deadline_us;
    for (const auto& t : timers) wake = std::min(wake, t.due_us);
    for (const auto& w : watches) {
      if (w.sending && !w.lost) wake = std::min(wake, w.check_send_at_us);
    }
    return wake;
  }

  void Wait(int64_t wait_us, std::vector<TEvent>& events);
  void ReadPort(Watch& w, short revents, std::vector<TEvent>& events);
  void CheckSends(int64_t now_us, std::vector<TEvent>& events);
  int Dispatch(std::vector<TEvent>& events);
  int FireTimers(int64_t now_us);
};

void TEventPump::Impl::Wait(int64_t wait_us, std::vector<TEvent>& events) {
  std::vector<pollfd> fds;
  std::vector<TId> ids;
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
    if (Watch* w = FindWatch(ids[i])) ReadPort(*w, fds[i].revents, events);
  }
}

void TEventPump::Impl::ReadPort(Watch& w, short revents, std::vector<TEvent>& events) {
  const int fd = static_cast<int>(w.port->NativeHandle());
  std::vector<uint8_t> buf(kReadChunk);
  const ssize_t n = ::read(fd, buf.data(), buf.size());
  if (n > 0) {
    buf.resize(static_cast<size_t>(n));
    events.push_back({w.id, TEventKind::kReceived, std::move(buf)});
    return;
  }
  // A raw line with nothing to read gives 0 bytes; only a hang-up or an
  // error says it is gone.
  const bool nothing = n == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (nothing && !(revents & (POLLHUP | POLLERR | POLLNVAL))) return;
  // The line is gone. It is not polled again, so a dead line cannot keep
  // the wait busy.
  w.lost = true;
  w.sending = false;
  events.push_back({w.id, TEventKind::kLost, {}});
}

void TEventPump::Impl::CheckSends(int64_t now_us, std::vector<TEvent>& events) {
  for (auto& w : watches) {
    if (!w.sending || w.lost || now_us < w.check_send_at_us) continue;
    size_t queued = 0;
    if (w.port->OutputQueued(queued) != PortStatus::kOk) {
      w.lost = true;
      w.sending = false;
      events.push_back({w.id, TEventKind::kLost, {}});
    } else if (queued == 0) {
      w.sending = false;
      events.push_back({w.id, TEventKind::kSent, {}});
    } else {
      RecheckSendAfter(w, now_us, queued);
    }
  }
}

int TEventPump::Impl::Dispatch(std::vector<TEvent>& events) {
  int ran = 0;
  for (auto& e : events) {
    Watch* w = FindWatch(e.port);
    if (w == nullptr) continue;  // unwatched by an earlier handler
    // A copy: the handler may unwatch its own port.
    if (e.kind == TEventKind::kReceived && w->handlers.received) {
      TReceived received = w->handlers.received;
      received(e.bytes.data(), e.bytes.size());
    } else if (e.kind == TEventKind::kSent && w->handlers.sent) {
      THandler sent = w->handlers.sent;
      sent();
    } else if (e.kind == TEventKind::kLost && w->handlers.lost) {
      THandler lost = w->handlers.lost;
      lost();
    } else {
      continue;
    }
    ++ran;
  }
  return ran;
}

int TEventPump::Impl::FireTimers(int64_t now_us) {
  std::vector<TId> due;
  for (const auto& t : timers) {
    if (t.due_us <= now_us) due.push_back(t.id);
  }
  int ran = 0;
  for (TId id : due) {
    auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers.end()) continue;  // stopped by an earlier handler
    THandler expired = std::move(it->expired);
    timers.erase(it);
    if (expired) expired();
    ++ran;
  }
  return ran;
}

TEventPump& TEventPump::Default() {
  static TEventPump pump;
  return pump;
}

TEventPump::TEventPump() : impl_(std::make_unique<Impl>()) {}
TEventPump::~TEventPump() = default;

TEventPump::TId TEventPump::WatchPort(SerialPort& port, TPortHandlers handlers) {
  const TId id = impl_->next_id++;
  impl_->watches.push_back({id, &port, std::move(handlers)});
  return id;
}

void TEventPump::UnwatchPort(TId port) {
  auto& w = impl_->watches;
  w.erase(std::remove_if(w.begin(), w.end(), [port](const Impl::Watch& x) { return x.id == port; }), w.end());
}

PortStatus TEventPump::Send(TId port, const uint8_t* data, size_t count) {
  Impl::Watch* w = impl_->FindWatch(port);
  if (w == nullptr || w->lost) return PortStatus::kNotOpen;
  size_t queued = 0;
  PortStatus st = w->port->Write(data, count);
  if (st == PortStatus::kOk) st = w->port->OutputQueued(queued);
  if (st != PortStatus::kOk) return st;
  Impl::RecheckSendAfter(*w, TickUs(), queued);
  w->sending = true;
  return st;
}

TEventPump::TId TEventPump::StartTimer(int64_t interval_ms, THandler expired) {
  const TId id = impl_->next_id++;
  impl_->timers.push_back({id, TickUs() + std::max<int64_t>(interval_ms, 0) * 1000, std::move(expired)});
  return id;
}

void TEventPump::StopTimer(TId timer) {
  auto& t = impl_->timers;
  t.erase(std::remove_if(t.begin(), t.end(), [timer](const Impl::Timer& x) { return x.id == timer; }), t.end());
}

int TEventPump::ProcessPending(int64_t max_wait_ms) {
  const int64_t now_us = TickUs();
  const int64_t wake_us = impl_->NextWakeUs(now_us + std::max<int64_t>(max_wait_ms, 0) * 1000);
  std::vector<TEvent> events;
  impl_->Wait(wake_us - now_us, events);
  const int64_t after_us = TickUs();
  impl_->CheckSends(after_us, events);
  return impl_->Dispatch(events) + impl_->FireTimers(after_us);
}

}  // namespace orvx
