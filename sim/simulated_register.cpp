#include "sim/simulated_register.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/serial_port.h"

namespace orvx::sim {
namespace {

// How long the server waits for input before looking at its stop flag.
constexpr int64_t kPollUs = 20'000;

void SleepUs(int64_t us) {
  if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

}  // namespace

TSimulatedRegister::TSimulatedRegister(TModelKind kind) : model_(kind) {}

TSimulatedRegister::~TSimulatedRegister() { Stop(); }

bool TSimulatedRegister::Start() {
  if (!pty_.Create()) return false;
  stop_ = false;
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
void TSimulatedRegister::SetLinePacing(bool on) { pacing_ = on; }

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
    const int64_t chatter = chatter_us_;
    if (chatter > 0) {
      // A noisy line: keep sending, swallow what comes in.
      const uint8_t noise = 0x55;
      WriteBytes(&noise, 1);
      size_t got = 0;
      pty_.Read(buf, sizeof buf, got, chatter);
      if (got > 0) {
        std::lock_guard lock(mutex_);
        parser_.Feed(buf, got);
        while (auto req = parser_.Next()) requests_.push_back(std::move(*req));
      }
      continue;
    }
    size_t got = 0;
    if (!pty_.Read(buf, sizeof buf, got, kPollUs)) break;
    if (got == 0) continue;
    parser_.Feed(buf, got);
    while (auto req = parser_.Next()) Answer(*req);
  }
}

void TSimulatedRegister::Answer(const TRequest& req) {
  TAnswer answer;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(req);
    answer = model_.Execute(req.cmd, req.data);
  }
  const TAnswerShape shape = NextShape();
  if (shape.silent) return;
  if (shape.raw) {
    Send(shape.raw_bytes, shape);
    return;
  }
  TBytes plain = Unstuff(BuildAnswerFrame(req.packet_no, answer));
  if (shape.wrong_packet_no) plain[0] = static_cast<uint8_t>(req.packet_no % 99 + 1);
  if (shape.wrong_identifier) plain[2] = 0x56;
  if (shape.status != 0) plain[3] = shape.status;
  plain.back() = Checksum(plain.data(), plain.size() - 1);
  if (shape.bad_checksum) plain.back() = static_cast<uint8_t>(plain.back() ^ 0x5A);
  Send(Stuff(plain), shape);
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
  if (!pacing_) {
    pty_.Write(data, count);
    return;
  }
  const int64_t char_us = CharacterTimeUs(pty_.LineSpeed() > 0 ? pty_.LineSpeed() : 9600);
  for (size_t i = 0; i < count; ++i) {
    pty_.Write(data + i, 1);
    SleepUs(char_us);
  }
}

}  // namespace orvx::sim
