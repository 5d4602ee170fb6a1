// The event pump's wait on Windows: one MsgWaitForMultipleObjectsEx over a
// WaitCommEvent of each watched port and the thread's message queue, so the
// windows of a host program keep painting while the library waits.
#include <windows.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/event_pump_wait.h"

namespace orvx {
namespace {

// A port's wait for input, in flight until Retire.
struct TArmedWait {
  TEventPump::TId id;
  HANDLE port;
  HANDLE event;
  OVERLAPPED io{};
  DWORD mask = 0;
};

// Reads what the port holds; a port whose read fails is lost.
void Collect(TPumpWatch& w, std::vector<TPumpEvent>& events) {
  std::vector<uint8_t> buf(kPumpReadChunk);
  size_t got = 0;
  if (w.port->Read(buf.data(), buf.size(), got) != PortStatus::kOk) {
    MarkLost(w, events);
    return;
  }
  if (got == 0) return;
  buf.resize(got);
  events.push_back({w.id, TPumpEventKind::kReceived, std::move(buf)});
}

// Starts the wait for input of a port that has none yet. False when there is
// no need to wait: input came meanwhile, or the port failed (then lost).
bool Arm(TPumpWatch& w, TArmedWait& armed, std::vector<TPumpEvent>& events) {
  armed.io.hEvent = armed.event;
  if (WaitCommEvent(armed.port, &armed.mask, &armed.io)) return false;
  if (GetLastError() != ERROR_IO_PENDING) {
    MarkLost(w, events);
    return false;
  }
  // A byte that came before the wait began would not wake it.
  size_t waiting = 0;
  if (w.port->BytesWaiting(waiting) != PortStatus::kOk) MarkLost(w, events);
  return waiting == 0 && !w.lost;
}

void Retire(TArmedWait& armed) {
  CancelIoEx(armed.port, &armed.io);
  DWORD ignored = 0;
  GetOverlappedResult(armed.port, &armed.io, &ignored, TRUE);
  CloseHandle(armed.event);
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
    const DWORD woke = MsgWaitForMultipleObjectsEx(count, handles.data(), ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke != WAIT_OBJECT_0 + count || !DispatchWindowMessages() || TickUs() >= deadline_us) return;
  }
}

}  // namespace

void WaitForPortEvents(std::vector<TPumpWatch>& watches, int64_t wait_us, std::vector<TPumpEvent>& events) {
  const size_t lost_before = events.size();
  const size_t most_armed = std::min<size_t>(watches.size(), MAXIMUM_WAIT_OBJECTS - 1);
  std::vector<TArmedWait> armed;
  armed.reserve(most_armed);
  bool ready = false;
  for (auto& w : watches) {
    if (w.lost) continue;
    size_t waiting = 0;
    if (w.port->BytesWaiting(waiting) != PortStatus::kOk) {
      MarkLost(w, events);
      continue;
    }
    if (waiting > 0) {
      ready = true;
      continue;
    }
    // Past the system's limit of handles a port is only looked at after the
    // wait (the reserved room keeps every armed wait in place meanwhile).
    HANDLE event = armed.size() < most_armed ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
    if (event == nullptr) continue;
    armed.push_back({w.id, reinterpret_cast<HANDLE>(w.port->NativeHandle()), event});
    ready = !Arm(w, armed.back(), events) || ready;
  }
  if (!ready && events.size() == lost_before) {
    std::vector<HANDLE> handles;
    for (const auto& a : armed) handles.push_back(a.event);
    WaitForHandles(handles, wait_us);
  }
  for (auto& a : armed) Retire(a);
  // Window procedures may have unwatched ports: look each one up again.
  std::vector<TEventPump::TId> ids;
  for (const auto& w : watches) ids.push_back(w.id);
  for (TEventPump::TId id : ids) {
    TPumpWatch* w = FindPumpWatch(watches, id);
    if (w != nullptr && !w->lost) Collect(*w, events);
  }
}

}  // namespace orvx
