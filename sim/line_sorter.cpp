#include "sim/line_sorter.h"

namespace orvx::sim {

void TLineSorter::Feed(const uint8_t* data, size_t count, int speed) {
  for (size_t i = 0; i < count; ++i) {
    if (current_ && Continue(data[i])) continue;
    Idle(data[i], speed);
  }
  // A burst is reported per piece read, so the loader sees it without waiting
  // for the byte that follows it.
  if (current_ && current_->kind == TUnitKind::kBurst) Emit();
}

std::optional<TLineUnit> TLineSorter::Next() {
  if (ready_.empty()) return std::nullopt;
  TLineUnit unit = std::move(ready_.front());
  ready_.pop_front();
  return unit;
}

void TLineSorter::Quiet() {
  if (current_ && current_->kind == TUnitKind::kFramed && current_->bytes.size() == 1) current_.reset();
}

void TLineSorter::Start(TUnitKind kind, uint8_t byte, int speed) {
  current_ = TLineUnit{kind, {byte}, speed};
  after_etx_ = false;
}

void TLineSorter::Emit() {
  ready_.push_back(std::move(*current_));
  current_.reset();
}

void TLineSorter::Idle(uint8_t byte, int speed) {
  current_.reset();
  switch (byte) {
    case kFramedDelimiter: Start(TUnitKind::kFramed, byte, speed); break;
    case kBlockStart: Start(TUnitKind::kBlock, byte, speed); break;
    case kStx: Start(TUnitKind::kText, byte, speed); break;
    case kBurstByte: Start(TUnitKind::kBurst, byte, speed); break;
    case kAck:
    case kNak:
      Start(TUnitKind::kControl, byte, speed);
      Emit();
      break;
    default: break;  // noise between frames
  }
}

bool TLineSorter::Continue(uint8_t byte) {
  TBytes& b = current_->bytes;
  switch (current_->kind) {
    case TUnitKind::kFramed:
      if (byte == kFramedDelimiter && b.size() == 1) return true;  // C0 C0: the second one opens
      if (b.size() >= kMaxFramed) return false;
      b.push_back(byte);
      if (byte == kFramedDelimiter) Emit();
      return true;
    case TUnitKind::kBlock: {
      const size_t pos = b.size();
      const bool fits = pos < kBlockFrameSize - 1 ? (byte & 0x80) != 0 : byte == kBlockEnd;
      if (!fits) return false;
      b.push_back(byte);
      if (b.size() == kBlockFrameSize) Emit();
      return true;
    }
    case TUnitKind::kText:
      if (b.size() >= kMaxText) return false;
      if (after_etx_) {
        b.push_back(byte);
        Emit();
        return true;
      }
      if (byte == kStx) b.clear();
      if (byte == kEtx) after_etx_ = true;
      b.push_back(byte);
      return true;
    case TUnitKind::kBurst:
      if (byte != kBurstByte) {
        Emit();
        return false;
      }
      b.push_back(byte);
      return true;
    case TUnitKind::kControl: return false;
  }
  return false;
}

}  // namespace orvx::sim
