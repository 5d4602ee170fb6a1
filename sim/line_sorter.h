// One line carries several protocols: the framed commands (0xC0 ... 0xC0),
// the block transport (0x03, 299 bytes with the top bit set, 0x04), the
// STX/ETX link (0x02 ... 0x03 checksum, and the PC's ACK and NAK bytes) and
// the loader's wake-up bursts of 0x66. The sorter cuts the incoming bytes
// into those units, each stamped with the line speed it came in at, so every
// front end sees only its own. Anything else on the line is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace orvx::sim {

using TBytes = std::vector<uint8_t>;

enum class TUnitKind { kFramed, kBlock, kText, kControl, kBurst };

struct TLineUnit {
  TUnitKind kind;
  TBytes bytes;   // the whole frame, delimiters included; a run of burst bytes; one control byte
  int speed = 0;  // bit/s of the line when the unit's first byte came in
};

// What a front end sends back for a unit.
struct TLineReply {
  TBytes bytes;
  bool vanish = false;  // the line goes away instead (an adapter pulled)
};

class TLineSorter {
 public:
  static constexpr uint8_t kFramedDelimiter = 0xC0;
  static constexpr uint8_t kBlockStart = 0x03;
  static constexpr uint8_t kBlockEnd = 0x04;
  static constexpr size_t kBlockFrameSize = 301;
  static constexpr uint8_t kStx = 0x02;
  static constexpr uint8_t kEtx = 0x03;
  static constexpr uint8_t kAck = 0x06;
  static constexpr uint8_t kNak = 0x15;
  static constexpr uint8_t kBurstByte = 0x66;
  // Longer frames are noise; the part gathered so far is dropped.
  static constexpr size_t kMaxFramed = 2048;
  static constexpr size_t kMaxText = 8192;

  void Feed(const uint8_t* data, size_t count, int speed);
  std::optional<TLineUnit> Next();
  // The line has been quiet for a while. The library ends its framed
  // requests with three delimiters; the last one must not swallow whatever
  // protocol speaks next on the line.
  void Quiet();

 private:
  void Start(TUnitKind kind, uint8_t byte, int speed);
  void Emit();
  void Idle(uint8_t byte, int speed);
  // Continues the unit being gathered; false when the byte cannot belong to it.
  bool Continue(uint8_t byte);

  std::optional<TLineUnit> current_;
  bool after_etx_ = false;
  std::deque<TLineUnit> ready_;
};

}  // namespace orvx::sim
