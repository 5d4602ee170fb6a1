// The event pump's OS-free part: watches, one-shot timers, send completion
// and the running of handlers. A send counts as complete when the driver's
// output queue is empty; it is looked at again when the bytes still queued
// should have left at the port's speed, so the wait never spins.
#include "platform/event_pump.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/event_pump_wait.h"

namespace orvx {

// Impl holds the pump's state: watches and timers in the order they were added, and one id counter
// shared by both, so a watch id never equals a timer id.
struct TEventPump::Impl {
  struct Timer {
    TId id;
    // Absolute TickUs time in microseconds at which the timer is due.
    int64_t due_us;
    THandler expired;
  };

  std::vector<TPumpWatch> watches;
  std::vector<Timer> timers;
  TId next_id = 1;

  // Looks at the send again when the `queued` bytes should have left the line.
  static void RecheckSendAfter(TPumpWatch& w, int64_t now_us, size_t queued) {
    // The first recheck falls when the queued bytes should have left at the port's character time;
    // with 8 bytes queued and a character time of 1000 us, it comes 8000 us after now.
    w.check_send_at_us = now_us + static_cast<int64_t>(queued) * CharacterTimeUs(w.port->Speed());
  }

  // Earliest of the caller's deadline, every timer and every pending send's recheck; lost watches
  // are skipped, as CheckSends ignores them. An overdue timer makes the result earlier than now,
  // and the wait clamps the negative span to 0.
  int64_t NextWakeUs(int64_t deadline_us) const {
    int64_t wake = deadline_us;
    for (const auto& t : timers) wake = std::min(wake, t.due_us);
    for (const auto& w : watches) {
      if (w.sending && !w.lost) wake = std::min(wake, w.check_send_at_us);
    }
    return wake;
  }

  void CheckSends(int64_t now_us, std::vector<TPumpEvent>& events);
  int Dispatch(std::vector<TPumpEvent>& events);
  int FireTimers(int64_t now_us);
};

void TEventPump::Impl::CheckSends(int64_t now_us, std::vector<TPumpEvent>& events) {
  for (auto& w : watches) {
    // Only sends whose recheck time has passed are queried, so a pending send costs one query per
    // expected drain time.
    if (!w.sending || w.lost || now_us < w.check_send_at_us) continue;
    size_t queued = 0;
    if (w.port->OutputQueued(queued) != PortStatus::kOk) {
      MarkLost(w, events);
    } else if (queued == 0) {
      w.sending = false;
      events.push_back({w.id, TPumpEventKind::kSent, {}});
    } else {
      // Bytes still queued push the recheck forward by their own line time instead of polling
      // again at once.
      RecheckSendAfter(w, now_us, queued);
    }
  }
}

// Each event's watch is looked up again by id, because an earlier handler may have unwatched or
// added ports; `w` is not touched after a handler runs.
int TEventPump::Impl::Dispatch(std::vector<TPumpEvent>& events) {
  int ran = 0;
  for (auto& e : events) {
    TPumpWatch* w = FindPumpWatch(watches, e.port);
    if (w == nullptr) continue;  // unwatched by an earlier handler
    // A copy: the handler may unwatch its own port.
    if (e.kind == TPumpEventKind::kReceived && w->handlers.received) {
      TReceived received = w->handlers.received;
      received(e.bytes.data(), e.bytes.size());
    } else if (e.kind == TPumpEventKind::kSent && w->handlers.sent) {
      THandler sent = w->handlers.sent;
      sent();
    } else if (e.kind == TPumpEventKind::kLost && w->handlers.lost) {
      THandler lost = w->handlers.lost;
      lost();
    } else {
      continue;
    }
    // Only handlers that actually ran are counted; events without a handler are skipped above.
    ++ran;
  }
  return ran;
}

// Ids are gathered first, so timers started by a handler wait for the next round and timers
// stopped by one are skipped.
int TEventPump::Impl::FireTimers(int64_t now_us) {
  std::vector<TId> due;
  for (const auto& t : timers) {
    if (t.due_us <= now_us) due.push_back(t.id);
  }
  int ran = 0;
  for (TId id : due) {
    auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers.end()) continue;  // stopped by an earlier handler
    // Moved out and erased before running, so the handler may start or stop timers, including
    // starting itself anew under a new id.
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

// Ids start at 1 from the shared counter, so 0 is never handed out; a new watch is neither lost
// nor sending.
TEventPump::TId TEventPump::WatchPort(SerialPort& port, TPortHandlers handlers) {
  const TId id = impl_->next_id++;
  impl_->watches.push_back({id, &port, std::move(handlers)});
  return id;
}

// An unknown id is ignored; events already gathered for a removed port are dropped by Dispatch's
// lookup.
void TEventPump::UnwatchPort(TId port) {
  auto& w = impl_->watches;
  w.erase(std::remove_if(w.begin(), w.end(), [port](const TPumpWatch& x) { return x.id == port; }), w.end());
}

// A second Send before the first drains only moves the recheck, so one `sent` follows once
// everything has left.
PortStatus TEventPump::Send(TId port, const uint8_t* data, size_t count) {
  TPumpWatch* w = FindPumpWatch(impl_->watches, port);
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
  // Negative intervals count as 0, so the timer fires on the next ProcessPending; 250 ms gives a
  // due time 250000 us after now.
  impl_->timers.push_back({id, TickUs() + std::max<int64_t>(interval_ms, 0) * 1000, std::move(expired)});
  return id;
}

void TEventPump::StopTimer(TId timer) {
  auto& t = impl_->timers;
  t.erase(std::remove_if(t.begin(), t.end(), [timer](const Impl::Timer& x) { return x.id == timer; }),
          t.end());
}

int TEventPump::ProcessPending(int64_t max_wait_ms) {
  const int64_t now_us = TickUs();
  // With max_wait_ms 100 and a timer due in 20 ms, the wait lasts at most 20000 us.
  const int64_t wake_us = impl_->NextWakeUs(now_us + std::max<int64_t>(max_wait_ms, 0) * 1000);
  std::vector<TPumpEvent> events;
  WaitForPortEvents(impl_->watches, wake_us - now_us, events);
  // Time is read again after the wait, so sends and timers are judged against when it ended; port
  // events run before timers.
  const int64_t after_us = TickUs();
  impl_->CheckSends(after_us, events);
  return impl_->Dispatch(events) + impl_->FireTimers(after_us);
}

}  // namespace orvx
