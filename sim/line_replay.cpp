/*
 * Plays the register's side of a recording on a pseudo-terminal from a worker thread. Start
 * creates the line and runs Serve, which walks the bursts in order. Request bursts are matched
 * byte by byte in Expect, and each run of answer bursts is written in Answer, timed from the
 * moment the previous burst was complete. Bytes read but not yet matched stay in pending_ across
 * bursts. stop_ is checked between bounded reads and sleeps; Stop sets it, joins the thread and
 * closes the line, and the destructor calls Stop.
 */
#include "sim/line_replay.h"

#include <fstream>
#include <sstream>

#include "platform/clock.h"

namespace orvx::sim {
namespace {

constexpr uint8_t kFrameEnd = 0xC0;
constexpr uint8_t kWithheldFill = '0';
constexpr int64_t kReadStepUs = 50'000;  // how often a wait looks at the stop flag
constexpr size_t kReadChunk = 4096;

// Gives two uppercase hex digits of the low byte, for use in the reports.
std::string Hex(int b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[(b >> 4) & 0x0F], kDigits[b & 0x0F]};
}

// Recomputes the checksum of each C0-delimited frame in `bytes` that holds a
// withheld (now filled) byte.
void MendFrames(TBytes& bytes, const std::vector<bool>& withheld) {
  // The loop walks from delimiter to delimiter. Only a frame that has content and a filled byte is
  // rebuilt. Everything else, including noise outside frames, is copied unchanged from `copied`
  // onward.
  TBytes out;
  size_t copied = 0;
  for (size_t open = 0; open < bytes.size(); ++open) {
    if (bytes[open] != kFrameEnd) continue;
    size_t close = open + 1;
    while (close < bytes.size() && bytes[close] != kFrameEnd) ++close;
    if (close == bytes.size()) break;
    bool filled = false;
    for (size_t i = open + 1; i < close; ++i) filled = filled || withheld[i];
    if (filled && close - open > 2) {
      TBytes plain = Unstuff(TBytes(bytes.begin() + open, bytes.begin() + close + 1));
      // The last content byte is the checksum slot, so it is recomputed over the bytes before it.
      // The frame is then stuffed again, because the new checksum may itself be C0 or DB and need
      // an escape.
      plain.back() = Checksum(plain.data(), plain.size() - 1);
      out.insert(out.end(), bytes.begin() + copied, bytes.begin() + open);
      const TBytes stuffed = Stuff(plain);  // delimiters included
      out.insert(out.end(), stuffed.begin(), stuffed.end());
      copied = close + 1;
    }
    // Together with the loop's ++open, the next pass starts at close, so a shared delimiter also
    // opens the following frame.
    open = close - 1;  // the closing delimiter may open the next frame
  }
  out.insert(out.end(), bytes.begin() + copied, bytes.end());
  bytes = std::move(out);
}

// The bytes a run of answer bursts is played as, burst by burst: withheld
// bytes filled and the checksums of the frames holding them recomputed.
std::vector<TBytes> AnswerBytes(const std::vector<TLineBurst>& answers) {
  // The bursts of the run are joined so that a frame split across bursts is mended as a whole; a
  // parallel flag per byte records which bytes were withheld.
  TBytes all;
  std::vector<bool> withheld;
  for (const auto& burst : answers) {
    for (int b : burst.bytes) {
      all.push_back(b == kWithheldByte ? kWithheldFill : static_cast<uint8_t>(b));
      withheld.push_back(b == kWithheldByte);
    }
  }
  MendFrames(all, withheld);
  // Burst by burst as recorded; a mended frame may have changed the length
  // by an escape, which the last burst absorbs.
  std::vector<TBytes> out;
  size_t pos = 0;
  // Each burst keeps its recorded length except the last, which takes the rest. Bursts of 5 and 4
  // bytes mended to 10 bytes play as 5 and 5. If the bytes run out early, the remaining bursts are
  // left out.
  for (size_t i = 0; i < answers.size() && pos < all.size(); ++i) {
    const size_t n =
        i + 1 == answers.size() ? all.size() - pos : std::min(answers[i].bytes.size(), all.size() - pos);
    out.emplace_back(all.begin() + pos, all.begin() + pos + n);
    pos += n;
  }
  return out;
}

}  // namespace

TLineReplay::TLineReplay(std::vector<TLineBurst> bursts, TReporter report)
    : bursts_(std::move(bursts)), report_(std::move(report)) {}

TLineReplay::~TLineReplay() {
  Stop();
}

bool TLineReplay::Load(const std::string& path, std::vector<TLineBurst>& bursts, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read '" + path + "'";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (!ParseLineRecording(text.str(), bursts, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool TLineReplay::Start() {
  if (!pty_.Create()) return false;
  stop_ = false;
  // stop_ is cleared before the thread starts so that Serve does not see an earlier stop; the
  // thread then owns all reads and writes on pty_.
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void TLineReplay::Stop() {
  // Setting stop_ first makes the loops in Serve return. The thread is joined before Close, so the
  // terminal is closed only after the thread has finished with it.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  pty_.Close();
}

void TLineReplay::Serve() {
  // Timing starts here; an answer burst at index 0 has gap 0 and is written at once.
  last_done_us_ = TickUs();
  for (size_t i = 0; i < bursts_.size();) {
    if (bursts_[i].direction == TLineDirection::kToRegister) {
      if (!Expect(i)) return;
      ++i;
    } else {
      // Answer consumes the whole run of answer bursts and returns the index after it. A false
      // Expect ends Serve, and nothing more is written to the line.
      i = Answer(i);
      if (stop_) return;
    }
  }
  Report("replay complete: " + std::to_string(bursts_.size()) + " bursts");
  // Reached only after every burst has been played; Drain then reports any further bytes from the
  // program.
  Drain();
}

bool TLineReplay::Expect(size_t index) {
  const TLineBurst& burst = bursts_[index];
  size_t matched = 0;
  while (matched < burst.bytes.size()) {
    // Reads happen only when pending_ is empty. A successful read of zero bytes leaves it empty,
    // so the loop reads again and checks stop_.
    if (pending_.empty()) {
      uint8_t buf[kReadChunk];
      size_t got = 0;
      if (stop_ || !pty_.Read(buf, sizeof buf, got, kReadStepUs)) return false;
      pending_.assign(buf, buf + got);
      continue;
    }
    const uint8_t received = pending_.front();
    const int recorded = burst.bytes[matched];
    // A withheld recorded byte matches whatever arrives. The byte position in the report counts
    // from 1.
    if (recorded != kWithheldByte && recorded != received) {
      Report("request differs from line " + std::to_string(burst.line) + " of the recording at byte " +
             std::to_string(matched + 1) + ": recorded " + Hex(recorded) + ", received " + Hex(received));
      return false;
    }
    pending_.pop_front();
    ++matched;
  }
  last_done_us_ = TickUs();
  return true;
}

size_t TLineReplay::Answer(size_t index) {
  size_t end = index;
  while (end < bursts_.size() && bursts_[end].direction == TLineDirection::kFromRegister) ++end;
  const std::vector<TLineBurst> answers(bursts_.begin() + index, bursts_.begin() + end);
  const std::vector<TBytes> bytes = AnswerBytes(answers);
  for (size_t k = 0; k < bytes.size(); ++k) {
    const size_t i = index + k;
    // Each answer waits for its recorded gap after its predecessor, measured from when the
    // previous burst actually finished; a negative gap counts as zero. An answer recorded 12000 µs
    // after the request is written 12 ms after the request was matched.
    const int64_t gap = i == 0 ? 0 : bursts_[i].time_us - bursts_[i - 1].time_us;
    // On a stop this returns end, so Serve skips the rest of the run and then sees stop_.
    if (!WaitUntil(last_done_us_ + std::max<int64_t>(gap, 0))) return end;
    pty_.Write(bytes[k].data(), bytes[k].size());
    last_done_us_ = TickUs();
  }
  return end;
}

bool TLineReplay::WaitUntil(int64_t until_us) {
  // The sleep is taken in steps of at most kReadStepUs so that a stop is noticed within one step.
  // The final !stop_ makes a stop that lands right at the deadline still count.
  for (int64_t now = TickUs(); now < until_us; now = TickUs()) {
    if (stop_) return false;
    SleepUs(std::min(until_us - now, kReadStepUs));
  }
  return !stop_;
}

void TLineReplay::Report(const std::string& text) const {
  if (report_) report_(text);
}

void TLineReplay::Drain() {
  // Bytes left in pending_ after the last request already count as extra. The loop below reports
  // only the first extra read, and only if nothing has been reported yet.
  bool reported = !pending_.empty();
  if (reported) Report("the program sent bytes after the end of the recording");
  while (!stop_) {
    uint8_t buf[kReadChunk];
    size_t got = 0;
    // Ends the drain when a read fails.
    if (!pty_.Read(buf, sizeof buf, got, kReadStepUs)) return;
    if (got > 0 && !reported) {
      Report("the program sent bytes after the end of the recording: " + Hex(buf[0]) + "...");
      reported = true;
    }
  }
}

}  // namespace orvx::sim
