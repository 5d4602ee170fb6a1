// Plays the register's side of a line recording on a pseudo-terminal, so a
// fault recorded at a customer's register happens again at the desk: each
// request the program sends must match the recorded one, and the recorded
// answers follow at the recorded pace. The first difference stops the play
// and is reported; the program then hears nothing more, as from a register
// that went silent.
//
// Withheld bytes (secrets): in a request they match any byte; in an answer
// they are played as '0' characters, and a framed answer that contained
// them gets its checksum made good, so the program still accepts it.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/line_recording.h"
#include "platform/pseudo_terminal.h"
#include "sim/framed_protocol.h"

namespace orvx::sim {

class TLineReplay {
 public:
  using TReporter = std::function<void(const std::string& text)>;

  explicit TLineReplay(std::vector<TLineBurst> bursts, TReporter report = {});
  ~TLineReplay();
  TLineReplay(const TLineReplay&) = delete;
  TLineReplay& operator=(const TLineReplay&) = delete;

  // Reads a recording file; false with `error` when it cannot be used.
  static bool Load(const std::string& path, std::vector<TLineBurst>& bursts, std::string& error);

  // Creates the pseudo-terminal and starts playing. False when the OS gives
  // no pseudo-terminal (LastError says why).
  bool Start();
  void Stop();
  const std::string& DevicePath() const { return pty_.DevicePath(); }
  const std::string& LastError() const { return pty_.LastError(); }

 private:
  void Serve();
  // Waits for the request burst at `index` to arrive; false on a difference
  // or a stop.
  bool Expect(size_t index);
  // Plays the answer bursts from `index` on; returns the index after them.
  size_t Answer(size_t index);
  // Sleeps until `until_us` on the monotonic clock; false when stopped.
  bool WaitUntil(int64_t until_us);
  void Report(const std::string& text) const;
  // The line after the recording ended: anything more is a difference.
  void Drain();

  std::vector<TLineBurst> bursts_;
  TReporter report_;
  PseudoTerminal pty_;
  std::deque<uint8_t> pending_;  // received and not yet matched
  int64_t last_done_us_ = 0;     // when the previous burst was complete
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace orvx::sim
