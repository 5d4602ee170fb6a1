// The register's side of the block transport and of the firmware loader
// behind it. A frame is heard only at the speed the register listens at -
// its own speed, the loader's after a wake-up burst, or the one agreed by the
// connection request - judged from the line's speed when the frame came in,
// so a PC's baud search runs for real. Kept apart from the library's frame
// codec so each checks the other.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "sim/line_sorter.h"
#include "sim/register_model.h"

namespace orvx::sim {

inline constexpr uint8_t kBlockAck = 0x02;
inline constexpr uint8_t kBlockRefuse = 0x55;
inline constexpr uint8_t kBlockConnection = 0x0E;
inline constexpr uint8_t kBlockDownload = 0x0F;
inline constexpr uint16_t kBlockConnect = 1;
inline constexpr uint16_t kBlockDisconnect = 2;
inline constexpr uint16_t kFirstPageBlock = 16;
// Transfers while connected and the loader sleeps: status (query 0), the
// departments (query 10, blocks 12), the PLUs (blocks 13) and the fiscal
// memory (query 0x0E on block 0x10, the memory block number in data 0..1).
inline constexpr uint8_t kBlockStatusQuery = 0x00;
inline constexpr uint8_t kBlockDepartmentQuery = 10;
inline constexpr uint8_t kBlockDepartments = 12;
inline constexpr uint8_t kBlockPlus = 13;
inline constexpr uint16_t kBlockMemoryQuery = 0x10;

// The plain block of a frame: command, block number, 256 data bytes.
struct TPlainBlock {
  uint8_t command = 0;
  uint16_t number = 0;
  std::array<uint8_t, 256> data{};
};

// 301-byte frame of a block; `damage` spoils its checksum.
TBytes PackBlockFrame(const TPlainBlock& block, bool damage = false);
// False when the frame is not 301 bytes or its checksum is wrong.
bool UnpackBlockFrame(const TBytes& frame, TPlainBlock& block);

enum class TBlockFaultKind {
  kRefuse,       // answer 0x55
  kDrop,         // answer nothing, as if the frame was lost on the line
  kBadChecksum,  // a query's answer frame goes out with a spoiled checksum
  kVanish,       // the line goes away when the frame comes in
};

// A fault for the frames of one command and block number, used `times` times
// once `skip` such frames went by untouched.
struct TBlockFault {
  TBlockFaultKind kind = TBlockFaultKind::kRefuse;
  uint8_t command = 0;
  uint16_t number = 0;
  int times = 1;
  int skip = 0;
};

// One frame as it came in, for the tests.
struct TBlockTraffic {
  int speed = 0;
  bool heard = false;  // at the speed the register listened at
  uint8_t command = 0;
  uint16_t number = 0;
  std::array<uint8_t, 256> data{};
  uint8_t reply = 0;  // 0x02, 0x55, 0 for none, 0x03 for an answer frame
};

class TBlockFrontEnd {
 public:
  explicit TBlockFrontEnd(TRegisterModel& model) : model_(model) {}

  // A block frame or a run of burst bytes from the line.
  TLineReply OnUnit(const TLineUnit& unit);

  void AddFault(const TBlockFault& fault) { faults_.push_back(fault); }
  // Answers nothing at all while set.
  void SetSilent(bool on) { silent_ = on; }
  const std::vector<TBlockTraffic>& Traffic() const { return traffic_; }
  bool LoaderAwake() const { return loader_awake_; }

 private:
  enum class TDownload { kIdle, kAnnounced, kPages };

  void OnBurst(const TLineUnit& unit);
  int ListeningSpeed() const;
  // The fault that applies to this frame, used up by one.
  const TBlockFault* TakeFault(const TPlainBlock& block);
  // `damage` spoils the checksum of a query's answer frame.
  TLineReply Answer(const TPlainBlock& block, bool damage);
  uint8_t Connection(const TPlainBlock& block);
  uint8_t Download(const TPlainBlock& block);
  uint8_t TableBlock(const TPlainBlock& block);
  bool Query(const TPlainBlock& block, TPlainBlock& answer) const;
  bool ImageChecksumMatches(uint16_t sum) const;

  TRegisterModel& model_;
  std::vector<TBlockFault> faults_;
  bool silent_ = false;
  std::vector<TBlockTraffic> traffic_;
  size_t burst_run_ = 0;

  bool loader_awake_ = false;
  int session_speed_ = 0;  // agreed by the connection request; 0 when not connected
  TDownload download_ = TDownload::kIdle;
  uint16_t start_value_ = 0;
  std::map<uint16_t, std::array<uint8_t, 256>> pages_;  // by block number
};

}  // namespace orvx::sim
