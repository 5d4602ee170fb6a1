// The library's transports are written against notifications - bytes
// received, a send completed, a timer expired - that run on the thread that
// owns the port while that thread waits. The pump waits on the watched ports
// and timers of its thread and runs their handlers there: no threads, no
// locks, and a wait ends as soon as something happens instead of at the next
// poll step. This header names no OS type; each OS has its own implementation
// (the Win32 one also pumps the thread's window messages).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/serial_port.h"

namespace orvx {

class TEventPump {
 public:
  using TReceived = std::function<void(const uint8_t* data, size_t count)>;
  using THandler = std::function<void()>;

  struct TPortHandlers {
    TReceived received;  // bytes that came in, in order
    THandler sent;       // every byte given to Send has left the port
    THandler lost;       // the line failed (device removed, other end gone); nothing follows
  };

  // Ids are never 0, so 0 can stand for "none".
  using TId = int;

  // The pump the transports use unless given another: one for the process,
  // as they are driven from one thread (the library from the thread that
  // loaded it). Created on first use, so it outlives every object that
  // asked for it while being built.
  static TEventPump& Default();

  TEventPump();
  ~TEventPump();
  TEventPump(const TEventPump&) = delete;
  TEventPump& operator=(const TEventPump&) = delete;

  // Watches an open port until UnwatchPort; the port must stay open and in
  // place meanwhile. Handlers run only inside ProcessPending.
  TId WatchPort(SerialPort& port, TPortHandlers handlers);
  void UnwatchPort(TId port);
  // Writes the bytes without waiting for them to leave the line; the port's
  // `sent` handler follows once they have. A refused write returns the
  // port's status and announces nothing.
  PortStatus Send(TId port, const uint8_t* data, size_t count);

  // A one-shot timer: `expired` runs once, `interval_ms` from now, unless
  // stopped first.
  TId StartTimer(int64_t interval_ms, THandler expired);
  void StopTimer(TId timer);

  // Waits at most `max_wait_ms` for the first event, then runs the handlers
  // of every event that is due. Returns how many handlers ran; 0 means the
  // time passed quietly. Handlers may watch, unwatch, send and start or stop
  // timers.
  int ProcessPending(int64_t max_wait_ms);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvx
