// The simulated register on a pseudo-terminal: a thread that reads the line,
// sorts what comes in by protocol (framed commands, block transport and
// loader, STX/ETX link), asks the model through that protocol's front end,
// and writes the answers back - shaped by the fault plan when a test wants
// the line to misbehave.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/pseudo_terminal.h"
#include "sim/block_protocol.h"
#include "sim/framed_protocol.h"
#include "sim/line_sorter.h"
#include "sim/register_model.h"
#include "sim/text_protocol.h"

namespace orvx::sim {

// How one answer goes onto the line. The defaults send it whole, at once.
struct TAnswerShape {
  bool silent = false;            // send nothing at all
  int64_t delay_ms = 0;           // wait before the first byte
  size_t chunk_size = 0;          // 0: one write; else pieces of this size
  int64_t chunk_delay_ms = 0;     // between pieces
  size_t truncate_to = SIZE_MAX;  // send only the first bytes, then fall silent
  bool bad_checksum = false;
  bool wrong_packet_no = false;
  bool wrong_identifier = false;  // AA 56 in place of AA 55
  uint8_t status = 0;             // replaces the status byte when not 0
  TBytes before;                  // sent ahead of the frame
  TBytes after;                   // sent behind the frame
  bool raw = false;               // send `raw_bytes` in place of the answer
  TBytes raw_bytes;
  bool vanish = false;            // the line goes away in place of the answer (an adapter pulled)
};

class TSimulatedRegister {
 public:
  explicit TSimulatedRegister(TModelKind kind = TModelKind::kDefault);
  ~TSimulatedRegister();

  // Creates the pseudo-terminal and starts serving it. False when the OS
  // gives no pseudo-terminal (LastError says why).
  bool Start();
  void Stop();
  const std::string& DevicePath() const { return pty_.DevicePath(); }
  const std::string& LastError() const { return pty_.LastError(); }

  // Runs `f` on the model while the server is held still.
  template <typename F>
  auto WithModel(F&& f) {
    std::lock_guard lock(mutex_);
    return f(model_);
  }

  // Shapes the next answers, one entry per request, in order.
  void QueueShape(const TAnswerShape& shape);
  // Shape of every answer once the queue is empty.
  void SetDefaultShape(const TAnswerShape& shape);
  // Sends a byte every `interval_us` until turned off (0), answering nothing
  // meanwhile; models a line full of noise.
  void SetChatter(int64_t interval_us);
  // The longest the line went without a chatter byte since the last call,
  // counting a silence still going on. A loaded host can hold the register's
  // thread up far longer than the schedule says; the line is then quiet.
  int64_t TakeLongestChatterGapUs();
  // Models the line rate of the port's current speed in both directions:
  // what the PC sends is taken in, and every answer byte leaves, at
  // speed / 10 bytes per second.
  void SetLinePacing(bool on);

  // Block transport and loader: faults, silence, the frames that came in.
  void AddBlockFault(const TBlockFault& fault);
  void SetBlockSilent(bool on);
  std::vector<TBlockTraffic> BlockTraffic() const;
  // STX/ETX link: faults, the request texts and the PC's ACK ('A') and NAK ('N').
  void SetTextFaults(const TTextFaults& faults);
  std::vector<std::string> TextRequests() const;
  std::string TextControls() const;
  // Whether a fault made the line go away (the pseudo-terminal is gone).
  // Stop and Start bring it back, under a new device path.
  bool Vanished() const { return vanished_; }

  // Bytes the register took from the line and put on it since the start:
  // the wire a transfer used, for the benchmarks' line-rate limits.
  struct TLineBytes {
    uint64_t in = 0;
    uint64_t out = 0;
  };
  TLineBytes LineBytes() const { return {bytes_in_, bytes_out_}; }

  // Requests received since the start or the last ClearRequests.
  std::vector<TRequest> Requests() const;
  void ClearRequests();

 private:
  void Serve();
  void Chatter();
  void NoteChatterByte();
  // Hands one unit to its front end and sends the reply; false when the
  // line went away.
  bool Dispatch(const TLineUnit& unit);
  // False when the line went away in place of the answer.
  bool Answer(const TRequest& req);
  // As when an adapter is pulled: the device is gone, and with it the line.
  void Vanish();
  void Send(const TBytes& bytes, const TAnswerShape& shape);
  void WriteBytes(const uint8_t* data, size_t count);
  TAnswerShape NextShape();

  mutable std::mutex mutex_;
  TRegisterModel model_;
  PseudoTerminal pty_;
  TLineSorter sorter_;
  TRequestParser parser_;
  TBlockFrontEnd block_{model_};
  TTextFrontEnd text_{model_};
  std::deque<TAnswerShape> shapes_;
  TAnswerShape default_shape_;
  std::vector<TRequest> requests_;
  std::atomic<int64_t> chatter_us_{0};
  std::atomic<int64_t> chatter_last_us_{0};  // when the last chatter byte left
  std::atomic<int64_t> chatter_gap_us_{0};   // the longest gap since taken
  std::atomic<bool> pacing_{false};
  int64_t line_in_us_ = 0;  // with pacing: when the bytes read so far are all in
  int64_t last_input_us_ = 0;
  std::atomic<uint64_t> bytes_in_{0};
  std::atomic<uint64_t> bytes_out_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> vanished_{false};
  std::thread thread_;
};

}  // namespace orvx::sim
