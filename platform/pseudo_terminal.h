// The controlling side of a pseudo-terminal: the simulated register sits
// here, and programs open the other side as if it were a serial port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvx {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Creates the pair; the device side starts raw. False with LastError() set
  // when the OS has no pseudo-terminals to give.
  bool Create();
  void Close();
  bool IsOpen() const { return master_ >= 0; }

  // Path programs open, for example /dev/pts/3.
  const std::string& DevicePath() const { return path_; }

  // Reads what the program sent, waiting at most `timeout_us`; 0 bytes on
  // time-out. Returns false on a hard error.
  bool Read(uint8_t* buf, size_t max, size_t& got, int64_t timeout_us);
  // Writes every byte; false on a hard error.
  bool Write(const uint8_t* buf, size_t count);
  // Speed the program last set on its side (bit/s), 0 when unknown.
  int LineSpeed() const;
  // Drops whatever the program sent and we have not read yet.
  void DiscardInput();

  intptr_t NativeHandle() const { return master_; }
  const std::string& LastError() const { return error_; }

 private:
  int master_ = -1;
  // Held open so the pair survives while no program has the device open.
  int device_ = -1;
  std::string path_;
  std::string error_;
};

}  // namespace orvx
