// A serial line opened by device name: real ports and pseudo-terminals alike.
// The common portable serial libraries refuse pseudo-terminals, and every
// integration test here runs over one, so the tools carry their own small
// layer. This header names no OS type; each OS has its own implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvx {

class TLineRecorder;

enum class Parity { kNone, kOdd, kEven };
enum class StopBits { kOne, kTwo };

struct LineSettings {
  int baud = 9600;
  int data_bits = 8;
  Parity parity = Parity::kNone;
  StopBits stop_bits = StopBits::kOne;
  // Honour XON/XOFF from the peer on our sending side.
  bool xon_xoff_output = false;
  // Send XOFF to the peer when our input queue is nearly full and XON when it
  // drained, at the driver's own limits. Received bytes stay data either way.
  bool xon_xoff_input = false;
};

enum class PortStatus {
  kOk,
  kNotOpen,       // the call needs an open port: a bug in the caller
  kBadArgument,   // speed or setting the device cannot take: a bug in the caller
  kNotSupported,  // the device has no such control line (pseudo-terminals)
  kSystemError,   // the OS refused; LastError() holds its message
};

class SerialPort {
 public:
  SerialPort();
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device exclusively, raw, with the given line settings.
  PortStatus Open(const std::string& device, const LineSettings& settings);
  void Close();
  bool IsOpen() const;
  const std::string& Device() const;

  // Changes the line settings while open (speed changes included).
  PortStatus Configure(const LineSettings& settings);
  // Changes only the speed, at once; bytes still leaving go at the new speed.
  PortStatus SetSpeed(int baud);
  // Speed set by the last successful Open, Configure or SetSpeed.
  int Speed() const;
  PortStatus SetDtr(bool on);
  PortStatus SetRts(bool on);

  // Bytes received and readable without blocking.
  PortStatus BytesWaiting(size_t& count);
  // Reads up to `max` bytes that are already waiting; never blocks.
  PortStatus Read(uint8_t* buf, size_t max, size_t& got);
  // Hands all `count` bytes to the driver, blocking only while its queue is full.
  PortStatus Write(const uint8_t* buf, size_t count);
  // Blocks until every written byte has left the port.
  PortStatus Drain();
  // Bytes written but not yet sent on the line.
  PortStatus OutputQueued(size_t& count);
  // Blocks until input is waiting or `timeout_us` microseconds passed.
  PortStatus WaitReadable(int64_t timeout_us, bool& ready);
  // Bytes a caller read from NativeHandle() itself (the Windows event
  // pump's first-byte wait): the port records them as it records its reads.
  void NoteReceived(const uint8_t* buf, size_t count);

  // The OS's message for the last kSystemError, with the call that failed.
  const std::string& LastError() const;

  // Descriptor for an event loop that waits on several ports (POSIX fd,
  // Win32 HANDLE value); -1 when closed.
  intptr_t NativeHandle() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  // Writes the line into the recording file while ORVX_RECORD names one.
  std::unique_ptr<TLineRecorder> recorder_;
};

// Time one character takes on the line at `baud` (start, 8 data, stop bit).
constexpr int64_t CharacterTimeUs(int baud) { return baud > 0 ? (10'000'000 + baud - 1) / baud : 0; }

}  // namespace orvx
