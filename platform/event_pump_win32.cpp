// The event pump's wait on Windows: one MsgWaitForMultipleObjectsEx over a
// one-byte read of each watched port and the thread's message queue, so the
// windows of a host program keep painting while the library waits.
#include <windows.h>

#include <algorithm>
#include <list>

#include "platform/clock.h"
#include "platform/event_pump_wait.h"
#include "platform/serial_wait_win32.h"

namespace orvx {
namespace {

struct TArmedWait {
  TEventPump::TId id;
  TFirstByteRead read;
};

// The byte that ended a wait, then what the port holds besides; a port
// whose read fails is lost.
void Collect(TPumpWatch& w, std::vector<uint8_t> first, std::vector<TPumpEvent>& events) {
  w.port->NoteReceived(first.data(), first.size());
  std::vector<uint8_t> buf(kPumpReadChunk);
  size_t got = 0;
  if (w.port->Read(buf.data(), buf.size(), got) != PortStatus::kOk) {
    if (!first.empty()) events.push_back({w.id, TPumpEventKind::kReceived, std::move(first)});
    MarkLost(w, events);
    return;
  }
  first.insert(first.end(), buf.begin(), buf.begin() + static_cast<ptrdiff_t>(got));
  if (!first.empty()) events.push_back({w.id, TPumpEventKind::kReceived, std::move(first)});
}

// Runs the thread's window messages. False once the host was asked to quit:
// the request goes back on the queue for the host's own loop.
bool DispatchWindowMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

// Blocks until one of `handles` is signalled or `wait_us` passed, running
// window messages as they come.
void WaitForHandles(const std::vector<HANDLE>& handles, int64_t wait_us) {
  const auto count = static_cast<DWORD>(handles.size());
  const int64_t deadline_us = TickUs() + std::max<int64_t>(wait_us, 0);
  for (;;) {
    const int64_t left_us = deadline_us - TickUs();
    // Rounded up: a wait that ends early would only be started again.
    const auto ms = static_cast<DWORD>(std::clamp<int64_t>((left_us + 999) / 1000, 0, INFINITE - 1));
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(count, handles.data(), ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke != WAIT_OBJECT_0 + count || !DispatchWindowMessages() || TickUs() >= deadline_us) return;
  }
}

}  // namespace

void WaitForPortEvents(std::vector<TPumpWatch>& watches, int64_t wait_us, std::vector<TPumpEvent>& events) {
  const size_t events_before = events.size();
  // A list: each read stays in place while it runs.
  std::list<TArmedWait> armed;
  std::vector<HANDLE> handles;
  bool ready = false;
  for (auto& w : watches) {
    if (w.lost) continue;
    size_t waiting = 0;
    if (w.port->BytesWaiting(waiting) != PortStatus::kOk) {
      MarkLost(w, events);
    } else if (waiting > 0) {
      ready = true;
    } else if (handles.size() < MAXIMUM_WAIT_OBJECTS - 1) {
      // Past the system's limit of handles a port is looked at after the wait.
      armed.emplace_back().id = w.id;
      if (!armed.back().read.Start(reinterpret_cast<HANDLE>(w.port->NativeHandle()))) {
        armed.pop_back();
        MarkLost(w, events);
      } else {
        handles.push_back(armed.back().read.Event());
      }
    }
  }
  if (!ready && events.size() == events_before) WaitForHandles(handles, wait_us);

  std::vector<std::pair<TEventPump::TId, std::vector<uint8_t>>> firsts;
  for (auto& a : armed) {
    uint8_t byte = 0;
    bool failed = false;
    std::vector<uint8_t> first;
    if (a.read.Finish(byte, failed)) first.push_back(byte);
    if (failed) {
      // Window procedures may have unwatched the port meanwhile.
      if (TPumpWatch* w = FindPumpWatch(watches, a.id); w != nullptr && !w->lost) MarkLost(*w, events);
    }
    firsts.emplace_back(a.id, std::move(first));
  }
  std::vector<TEventPump::TId> ids;
  for (const auto& w : watches) ids.push_back(w.id);
  for (TEventPump::TId id : ids) {
    TPumpWatch* w = FindPumpWatch(watches, id);
    if (w == nullptr || w->lost) continue;
    std::vector<uint8_t> first;
    for (auto& f : firsts) {
      if (f.first == id) first = std::move(f.second);
    }
    Collect(*w, std::move(first), events);
  }
}

}  // namespace orvx
