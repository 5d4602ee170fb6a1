#include "sim/simulated_register.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/serial_port.h"

namespace orvx::sim {
namespace {

// How long the server waits for input before looking at its stop flag.
constexpr int64_t kPollUs = 20'000;
// A line this long without input is quiet: a lone frame delimiter is no
// longer the start of a request.
constexpr int64_t kQuietUs = 100'000;

// A pseudo-terminal whose speed is unknown paces as 9600 bit/s.
int LineRate(int speed) { return speed > 0 ? speed : 9600; }

}  // namespace

TSimulatedRegister::TSimulatedRegister(TModelKind kind) : model_(kind) {}

TSimulatedRegister::~TSimulatedRegister() { Stop(); }

bool TSimulatedRegister::Start() {
  if (!pty_.Create()) return false;
  stop_ = false;
  vanished_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void TSimulatedRegister::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  pty_.Close();
}

void TSimulatedRegister::QueueShape(const TAnswerShape& shape) {
  std::lock_guard lock(mutex_);
  shapes_.push_back(shape);
}

void TSimulatedRegister::SetDefaultShape(const TAnswerShape& shape) {
  std::lock_guard lock(mutex_);
  default_shape_ = shape;
}

void TSimulatedRegister::SetChatter(int64_t interval_us) { chatter_us_ = interval_us; }

int64_t TSimulatedRegister::TakeLongestChatterGapUs() {
  const int64_t last = chatter_last_us_;
  const int64_t going_on = chatter_us_ > 0 && last != 0 ? TickUs() - last : 0;
  return std::max(chatter_gap_us_.exchange(0), going_on);
}

void TSimulatedRegister::SetLinePacing(bool on) { pacing_ = on; }

void TSimulatedRegister::AddBlockFault(const TBlockFault& fault) {
  std::lock_guard lock(mutex_);
  block_.AddFault(fault);
}

void TSimulatedRegister::SetBlockSilent(bool on) {
  std::lock_guard lock(mutex_);
  block_.SetSilent(on);
}

std::vector<TBlockTraffic> TSimulatedRegister::BlockTraffic() const {
  std::lock_guard lock(mutex_);
  return block_.Traffic();
}

void TSimulatedRegister::SetTextFaults(const TTextFaults& faults) {
  std::lock_guard lock(mutex_);
  text_.SetFaults(faults);
}

std::vector<std::string> TSimulatedRegister::TextRequests() const {
  std::lock_guard lock(mutex_);
  return text_.Requests();
}

std::string TSimulatedRegister::TextControls() const {
  std::lock_guard lock(mutex_);
  return text_.Controls();
}

std::vector<TRequest> TSimulatedRegister::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TSimulatedRegister::ClearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

TAnswerShape TSimulatedRegister::NextShape() {
  std::lock_guard lock(mutex_);
  if (shapes_.empty()) return default_shape_;
  TAnswerShape shape = shapes_.front();
  shapes_.pop_front();
  return shape;
}

void TSimulatedRegister::Serve() {
  uint8_t buf[512];
  while (!stop_) {
    if (chatter_us_ > 0) {
      Chatter();
      continue;
    }
    size_t got = 0;
    if (!pty_.Read(buf, sizeof buf, got, kPollUs)) break;
    if (got == 0) {
      if (TickUs() - last_input_us_ >= kQuietUs) sorter_.Quiet();
      continue;
    }
    last_input_us_ = TickUs();
    bytes_in_ += got;
    // The speed the PC's side is set to now is the speed these bytes came at.
    const int speed = pty_.LineSpeed();
    if (pacing_) {
      // On a real line these bytes are all in only this much later; an
      // answer cannot start before (see WriteBytes).
      line_in_us_ = std::max(TickUs(), line_in_us_) + static_cast<int64_t>(got) * CharacterTimeUs(LineRate(speed));
    }
    sorter_.Feed(buf, got, speed);
    while (auto unit = sorter_.Next()) {
      if (!Dispatch(*unit)) return;
    }
  }
}

bool TSimulatedRegister::Dispatch(const TLineUnit& unit) {
  TLineReply reply;
  switch (unit.kind) {
    case TUnitKind::kFramed:
      parser_.Feed(unit.bytes.data(), unit.bytes.size());
      while (auto req = parser_.Next()) {
        if (!Answer(*req)) return false;
      }
      return true;
    case TUnitKind::kBlock:
    case TUnitKind::kBurst: {
      std::lock_guard lock(mutex_);
      reply = block_.OnUnit(unit);
      break;
    }
    case TUnitKind::kText:
    case TUnitKind::kControl: {
      std::lock_guard lock(mutex_);
      reply = text_.OnUnit(unit);
      break;
    }
  }
  if (reply.vanish) {
    Vanish();
    return false;
  }
  if (!reply.bytes.empty()) WriteBytes(reply.bytes.data(), reply.bytes.size());
  return true;
}

// A noisy line: bytes on a fixed schedule, with catch-up when the thread ran
// late, so the gaps stay as short as the schedule says. What comes in
// meanwhile is recorded but not answered.
void TSimulatedRegister::Chatter() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  int64_t sent = 0;
  chatter_last_us_ = 0;
  uint8_t buf[512];
  while (!stop_) {
    const int64_t interval = chatter_us_;
    if (interval <= 0) return;
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    const int64_t due = elapsed / interval + 1 - sent;
    if (due > 0) {
      const TBytes noise(static_cast<size_t>(due), 0x55);
      WriteBytes(noise.data(), noise.size());
      sent += due;
      NoteChatterByte();
    }
    size_t got = 0;
    pty_.Read(buf, sizeof buf, got, 0);
    if (got > 0) {
      std::lock_guard lock(mutex_);
      parser_.Feed(buf, got);
      while (auto req = parser_.Next()) requests_.push_back(std::move(*req));
    }
    std::this_thread::sleep_until(start + std::chrono::microseconds(sent * interval));
  }
}

void TSimulatedRegister::NoteChatterByte() {
  const int64_t now = TickUs();
  const int64_t last = chatter_last_us_.exchange(now);
  if (last == 0) return;
  int64_t longest = chatter_gap_us_;
  while (now - last > longest && !chatter_gap_us_.compare_exchange_weak(longest, now - last)) {
  }
}

void TSimulatedRegister::Vanish() {
  // Marked first, so whoever sees the hang-up also sees why.
  vanished_ = true;
  pty_.Close();
}

bool TSimulatedRegister::Answer(const TRequest& req) {
  TAnswer answer;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(req);
    answer = model_.Execute(req.cmd, req.data);
  }
  const TAnswerShape shape = NextShape();
  if (shape.vanish) {
    Vanish();
    return false;
  }
  if (shape.silent) return true;
  if (shape.raw) {
    Send(shape.raw_bytes, shape);
    return true;
  }
  TBytes plain = Unstuff(BuildAnswerFrame(req.packet_no, answer));
  if (shape.wrong_packet_no) plain[0] = static_cast<uint8_t>(req.packet_no % 99 + 1);
  if (shape.wrong_identifier) plain[2] = 0x56;
  if (shape.status != 0) plain[3] = shape.status;
  plain.back() = Checksum(plain.data(), plain.size() - 1);
  if (shape.bad_checksum) plain.back() = static_cast<uint8_t>(plain.back() ^ 0x5A);
  Send(Stuff(plain), shape);
  return true;
}

void TSimulatedRegister::Send(const TBytes& frame, const TAnswerShape& shape) {
  TBytes bytes = shape.before;
  bytes.insert(bytes.end(), frame.begin(), frame.end());
  bytes.insert(bytes.end(), shape.after.begin(), shape.after.end());
  bytes.resize(std::min(bytes.size(), shape.truncate_to));
  SleepMs(shape.delay_ms);
  const size_t step = shape.chunk_size > 0 ? shape.chunk_size : bytes.size();
  for (size_t pos = 0; pos < bytes.size() && !stop_; pos += step) {
    if (pos > 0) SleepMs(shape.chunk_delay_ms);
    WriteBytes(bytes.data() + pos, std::min(step, bytes.size() - pos));
  }
}

void TSimulatedRegister::WriteBytes(const uint8_t* data, size_t count) {
  bytes_out_ += count;
  if (!pacing_) {
    pty_.Write(data, count);
    return;
  }
  // Each byte is handed over when its last bit would have arrived, counted
  // from when the request was in: one sleep per byte, none while taking in.
  const int64_t char_us = CharacterTimeUs(LineRate(pty_.LineSpeed()));
  int64_t due = std::max(TickUs(), line_in_us_);
  for (size_t i = 0; i < count; ++i) {
    due += char_us;
    SleepUs(due - TickUs());
    pty_.Write(data + i, 1);
  }
}

}  // namespace orvx::sim
