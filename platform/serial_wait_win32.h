// Waiting for input on a Windows serial port, for the port's own wait and for
// the event pump: a read of one byte, which the driver completes when the
// byte arrives. (WaitCommEvent would be the usual way, but not every driver
// keeps it: Wine's gives up at once on a device without modem lines.) The
// byte read belongs to the data stream: whoever waits hands it on.
// Only the *_win32.cpp files use this header.
#pragma once

#include <windows.h>

#include <cstdint>

namespace orvx {

// The port's reads wait for as many bytes as they ask for, with no time-out:
// a read of the bytes already waiting returns at once, a read of one more
// byte is a wait.
inline constexpr COMMTIMEOUTS kWaitingReads{0, 0, 0, 0, 0};

class TFirstByteRead {
 public:
  TFirstByteRead() { io_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~TFirstByteRead() {
    if (io_.hEvent != nullptr) CloseHandle(io_.hEvent);
  }
  TFirstByteRead(const TFirstByteRead&) = delete;
  TFirstByteRead& operator=(const TFirstByteRead&) = delete;

  // Starts the read; false when it cannot (no event, or the port refused).
  bool Start(HANDLE port) {
    if (io_.hEvent == nullptr) return false;
    HANDLE event = io_.hEvent;
    io_ = OVERLAPPED{};
    io_.hEvent = event;
    ResetEvent(event);
    port_ = port;
    running_ = ReadFile(port, &byte_, 1, nullptr, &io_) || GetLastError() == ERROR_IO_PENDING;
    return running_;
  }
  // Signalled once the byte came (or the read failed).
  HANDLE Event() const { return io_.hEvent; }
  // Ends the read, cancelling it if it still runs. True with `byte` set when
  // one came; a read that fails says so through `failed`.
  bool Finish(uint8_t& byte, bool& failed) {
    failed = false;
    if (!running_) return false;
    running_ = false;
    if (WaitForSingleObject(io_.hEvent, 0) != WAIT_OBJECT_0) CancelIoEx(port_, &io_);
    DWORD got = 0;
    if (!GetOverlappedResult(port_, &io_, &got, TRUE)) {
      failed = GetLastError() != ERROR_OPERATION_ABORTED;
      return false;
    }
    byte = byte_;
    return got == 1;
  }

 private:
  OVERLAPPED io_{};
  HANDLE port_ = INVALID_HANDLE_VALUE;
  uint8_t byte_ = 0;
  bool running_ = false;
};

}  // namespace orvx
