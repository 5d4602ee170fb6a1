// The event pump's one OS-specific step: waiting for input on the watched
// ports. The OS-free part (timers, sends, dispatch) hands its watches to it
// and gets back what arrived and which lines were lost.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/event_pump.h"

namespace orvx {

struct TPumpWatch {
  TEventPump::TId id;
  SerialPort* port;
  TEventPump::TPortHandlers handlers;
  bool lost = false;
  bool sending = false;
  int64_t check_send_at_us = 0;
};

enum class TPumpEventKind { kReceived, kSent, kLost };

struct TPumpEvent {
  TEventPump::TId port;
  TPumpEventKind kind;
  std::vector<uint8_t> bytes;
};

inline TPumpWatch* FindPumpWatch(std::vector<TPumpWatch>& watches, TEventPump::TId id) {
  for (auto& w : watches) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

// Bytes read from a port in one go.
inline constexpr size_t kPumpReadChunk = 4096;

// The line is gone: it is not waited on again, so a dead line cannot keep
// the wait busy, and its `lost` handler follows.
inline void MarkLost(TPumpWatch& w, std::vector<TPumpEvent>& events) {
  w.lost = true;
  w.sending = false;
  events.push_back({w.id, TPumpEventKind::kLost, {}});
}

// Waits at most `wait_us` for input on the ports not lost, then appends what
// they received and which of them were lost. Windows also dispatches the
// thread's window messages meanwhile.
void WaitForPortEvents(std::vector<TPumpWatch>& watches, int64_t wait_us, std::vector<TPumpEvent>& events);

}  // namespace orvx
