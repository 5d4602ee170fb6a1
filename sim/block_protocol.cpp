/*
 * Plays the register's end of the block transport: 259-byte plain blocks are framed with a 16-bit
 * sum into 301 line bytes, and TBlockFrontEnd answers each frame or burst. A frame is answered
 * only when heard at ListeningSpeed while not silenced, and queued test faults can refuse, drop,
 * vanish or spoil the answer. Connecting with the access code sets the session speed. A 4800-baud
 * burst wakes the loader, which then takes only download blocks: an announcement, a pages-follow
 * marker, pages from block 16, then block 1 with the image sum.
 */
#include "sim/block_protocol.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "sim/block_tables.h"
#include "sim/fiscal_memory.h"

namespace orvx::sim {
namespace {

constexpr size_t kPlainBytes = 259;
constexpr size_t kGroups = kPlainBytes / 7;  // 37 groups of seven bytes
constexpr uint8_t kFrameOpen = 0x03;
constexpr uint8_t kFrameClose = 0x04;
// Every byte between the open and close markers carries this bit, so none can be mistaken for 0x03
// or 0x04.
constexpr uint8_t kHigh = 0x80;
constexpr int kBurstSpeed = 4800;
// A run of this many burst bytes at the burst speed wakes the loader (or is
// a pulse while it waits for the first page marker).
constexpr size_t kBurstRun = 32;
constexpr int kSpeeds[] = {9600, 19200, 38400, 57600, 115200};
constexpr uint8_t kPagesFollow[] = {0x66, 0xFE};

// The checksum is the sum of the 259 plain bytes, stored low byte first: command 0x0E, number 1
// and zero data give 0x0F 0x00.
std::array<uint8_t, kPlainBytes + 2> Plain(const TPlainBlock& b) {
  std::array<uint8_t, kPlainBytes + 2> p{};
  p[0] = b.command;
  p[1] = static_cast<uint8_t>(b.number);
  p[2] = static_cast<uint8_t>(b.number >> 8);
  std::copy(b.data.begin(), b.data.end(), p.begin() + 3);
  unsigned sum = 0;
  for (size_t i = 0; i < kPlainBytes; ++i) sum += p[i];
  p[kPlainBytes] = static_cast<uint8_t>(sum);
  p[kPlainBytes + 1] = static_cast<uint8_t>(sum >> 8);
  return p;
}

// The access code as the connection request carries it: 8 BCD digits, the
// least significant pair first.
std::array<uint8_t, 4> AccessCodeBcd(const std::string& text) {
  // from_chars leaves 0 when nothing parses or the value overflows. Only the last eight digits
  // survive the four rounds, so "12345678" gives 0x78 0x56 0x34 0x12.
  uint32_t code = 0;
  std::from_chars(text.data(), text.data() + text.size(), code);
  std::array<uint8_t, 4> bcd{};
  for (auto& b : bcd) {
    const uint32_t pair = code % 100;
    b = static_cast<uint8_t>((pair / 10) << 4 | pair % 10);
    code /= 100;
  }
  return bcd;
}

}  // namespace

// Each of the 37 groups becomes its seven bytes with the top bit forced on, plus one byte whose
// bit k holds byte k's own top bit. The two checksum bytes get a third byte, making 1 + 296 + 3 +
// 1 = 301.
TBytes PackBlockFrame(const TPlainBlock& block, bool damage) {
  auto p = Plain(block);
  // Flipping the sum's low bit before encoding keeps the frame well formed but makes
  // UnpackBlockFrame's comparison fail.
  if (damage) p[kPlainBytes] ^= 0x01;
  TBytes f{kFrameOpen};
  for (size_t g = 0; g < kGroups; ++g) {
    uint8_t tops = kHigh;
    for (size_t k = 0; k < 7; ++k) {
      const uint8_t b = p[g * 7 + k];
      f.push_back(static_cast<uint8_t>(b | kHigh));
      tops = static_cast<uint8_t>(tops | (b >> 7) << k);
    }
    f.push_back(tops);
  }
  const uint8_t lo = p[kPlainBytes], hi = p[kPlainBytes + 1];
  f.push_back(static_cast<uint8_t>(lo | kHigh));
  f.push_back(static_cast<uint8_t>(hi | kHigh));
  f.push_back(static_cast<uint8_t>(kHigh | lo >> 7 | (hi >> 7) << 1));
  f.push_back(kFrameClose);
  return f;
}

// A wrong sum still fills `block`, so the caller can log its command and number; a bad size or
// marker returns before touching it.
bool UnpackBlockFrame(const TBytes& frame, TPlainBlock& block) {
  if (frame.size() != 301 || frame.front() != kFrameOpen || frame.back() != kFrameClose) return false;
  std::array<uint8_t, kPlainBytes> p{};
  for (size_t g = 0; g < kGroups; ++g) {
    const uint8_t tops = frame[1 + g * 8 + 7];
    for (size_t k = 0; k < 7; ++k) {
      p[g * 7 + k] = static_cast<uint8_t>((frame[1 + g * 8 + k] & 0x7F) | ((tops >> k) & 1) << 7);
    }
  }
  const uint8_t tops = frame[299];
  const unsigned lo = (frame[297] & 0x7F) | (tops & 1) << 7;
  const unsigned hi = (frame[298] & 0x7F) | ((tops >> 1) & 1) << 7;
  unsigned sum = 0;
  for (uint8_t b : p) sum += b;
  block.command = p[0];
  block.number = static_cast<uint16_t>(p[1] | p[2] << 8);
  std::copy(p.begin() + 3, p.end(), block.data.begin());
  return (sum & 0xFFFF) == (lo | hi << 8);
}

int TBlockFrontEnd::ListeningSpeed() const {
  if (session_speed_ != 0) return session_speed_;
  return loader_awake_ ? model_.State().loader.baud : model_.State().block_baud;
}

TLineReply TBlockFrontEnd::OnUnit(const TLineUnit& unit) {
  if (unit.kind == TUnitKind::kBurst) {
    OnBurst(unit);
    return {};
  }
  // Any frame breaks a burst run, so a wake-up needs 32 burst bytes with no frame between them.
  burst_run_ = 0;
  TPlainBlock block;
  const bool intact = UnpackBlockFrame(unit.bytes, block);
  // The frame counts as heard only if its own speed matches the current listening speed, so frames
  // of a baud search sent at other speeds are logged but never answered.
  TBlockTraffic seen{unit.speed, unit.speed == ListeningSpeed(), block.command, block.number, block.data, 0};
  TLineReply reply;
  if (seen.heard && !silent_) {
    // Faults are consulted only for intact, heard frames; a matching kDrop fault is used up and
    // leaves the reply empty.
    const TBlockFault* fault = intact ? TakeFault(block) : nullptr;
    if (!intact || (fault && fault->kind == TBlockFaultKind::kRefuse)) {
      reply.bytes = {kBlockRefuse};
    } else if (fault && fault->kind == TBlockFaultKind::kVanish) {
      reply.vanish = true;
    } else if (!fault || fault->kind != TBlockFaultKind::kDrop) {
      reply = Answer(block, fault && fault->kind == TBlockFaultKind::kBadChecksum);
    }
  }
  if (!reply.bytes.empty()) seen.reply = reply.bytes.size() == 1 ? reply.bytes[0] : kFrameOpen;
  traffic_.push_back(seen);
  return reply;
}

// Acts only on the unit whose bytes carry the run across 32. With units of 20 and 20 bytes it acts
// on the second; a third unit adds to the run without acting.
void TBlockFrontEnd::OnBurst(const TLineUnit& unit) {
  if (unit.speed != kBurstSpeed) {
    burst_run_ = 0;
    return;
  }
  const size_t before = burst_run_;
  burst_run_ += unit.bytes.size();
  if (before >= kBurstRun || burst_run_ < kBurstRun) return;
  // While connected with a download announced, crossing the threshold counts a pulse instead of
  // restarting the loader.
  if (session_speed_ != 0 && download_ == TDownload::kAnnounced) {
    ++model_.State().loader.pulses;
    return;
  }
  // A wake-up: the loader starts listening anew, whatever it was doing.
  loader_awake_ = true;
  session_speed_ = 0;
  download_ = TDownload::kIdle;
  pages_.clear();
}

// Each matching frame spends a skip before any times. After spending a skip the search moves on,
// so a later fault with the same command and number can apply to that frame.
const TBlockFault* TBlockFrontEnd::TakeFault(const TPlainBlock& block) {
  for (auto& f : faults_) {
    if (f.times > 0 && f.command == block.command && f.number == block.number) {
      if (f.skip > 0) {
        --f.skip;
        continue;
      }
      --f.times;
      return &f;
    }
  }
  return nullptr;
}

// The order matters. Connection requests other than the memory query are answered even when not
// connected, and anything else needs a session. An awake loader takes only download blocks; after
// that come table writes, then queries.
TLineReply TBlockFrontEnd::Answer(const TPlainBlock& block, bool damage) {
  const bool memory_query = block.command == kBlockConnection && block.number == kBlockMemoryQuery;
  if (block.command == kBlockConnection && !memory_query) return {{Connection(block)}};
  if (session_speed_ == 0) return {{kBlockRefuse}};
  if (loader_awake_) return {{block.command == kBlockDownload ? Download(block) : kBlockRefuse}};
  if (block.command == kBlockDepartments || block.command == kBlockPlus) return {{TableBlock(block)}};
  TPlainBlock answer = block;
  if (!Query(block, answer)) return {{kBlockRefuse}};
  return {PackBlockFrame(answer, damage)};
}

// Disconnect is acked without a code check. Connect needs the first four data bytes to equal the
// BCD access code and a valid speed index; it resets the download state but leaves loader_awake_
// unchanged.
uint8_t TBlockFrontEnd::Connection(const TPlainBlock& block) {
  if (block.number == kBlockDisconnect) {
    session_speed_ = 0;
    return kBlockAck;
  }
  const auto code = AccessCodeBcd(model_.State().block_access_code);
  const uint8_t speed_index = block.data[10];
  if (block.number != kBlockConnect || !std::equal(code.begin(), code.end(), block.data.begin()) ||
      speed_index >= std::size(kSpeeds)) {
    return kBlockRefuse;
  }
  session_speed_ = kSpeeds[speed_index];
  download_ = TDownload::kIdle;
  return kBlockAck;
}

uint8_t TBlockFrontEnd::Download(const TPlainBlock& block) {
  auto& loader = model_.State().loader;
  // Block 0 while idle announces the download and carries the start value little-endian in data 0
  // and 1.
  if (block.number == 0 && download_ == TDownload::kIdle) {
    start_value_ = static_cast<uint16_t>(block.data[0] | block.data[1] << 8);
    download_ = TDownload::kAnnounced;
    return kBlockAck;
  }
  if (block.number == 0 && download_ == TDownload::kAnnounced &&
      std::equal(std::begin(kPagesFollow), std::end(kPagesFollow), block.data.begin())) {
    download_ = TDownload::kPages;
    pages_.clear();
    return kBlockAck;
  }
  if (download_ != TDownload::kPages) return kBlockRefuse;
  if (block.number >= kFirstPageBlock) {
    pages_[block.number] = block.data;
    return kBlockAck;
  }
  if (block.number != 1 || !ImageChecksumMatches(static_cast<uint16_t>(block.data[0] | block.data[1] << 8))) {
    return kBlockRefuse;
  }
  loader.image = loader.boot_area;
  for (const auto& [number, page] : pages_) loader.image.append(page.begin(), page.end());
  loader.start_value = start_value_;
  ++loader.downloads;
  // The new firmware starts; the loader sleeps until the next wake-up.
  loader_awake_ = false;
  session_speed_ = 0;
  download_ = TDownload::kIdle;
  pages_.clear();
  return kBlockAck;
}

// Sums the boot area and every page modulo 65536, with pages in ascending order; pages 16, 17 and
// 19 fail at 19.
bool TBlockFrontEnd::ImageChecksumMatches(uint16_t sum) const {
  // Pages must follow one another from the first; a gap is never an image.
  uint16_t expected_block = kFirstPageBlock;
  unsigned total = 0;
  for (uint8_t b : model_.State().loader.boot_area) total += b;
  for (const auto& [number, page] : pages_) {
    if (number != expected_block++) return false;
    for (uint8_t b : page) total += b;
  }
  return static_cast<uint16_t>(total) == sum;
}

// Table writes are refused while a daily Z report is due, as the framed
// commands refuse parameter writes.
uint8_t TBlockFrontEnd::TableBlock(const TPlainBlock& block) {
  auto& s = model_.State();
  if (s.z_report_due) return kBlockRefuse;
  const bool stored = block.command == kBlockDepartments ? WriteDepartmentBlock(s, block.number, block.data)
                                                         : WritePluBlock(s, block.number, block.data);
  return stored ? kBlockAck : kBlockRefuse;
}

// Status blocks 0 and 1 of query command 0: mode (2 fiscal, 1 not), whether
// a daily report is due, 0x35 at byte 7 while the journal module is open;
// then the model and firmware version. Query 10 answers the departments,
// the memory query the fiscal-memory block its data asks for.
bool TBlockFrontEnd::Query(const TPlainBlock& block, TPlainBlock& answer) const {
  const auto& s = model_.State();
  answer = block;
  if (block.command == kBlockDepartmentQuery && block.number == 0) {
    answer.data = ReadDepartmentBlock(s);
    return true;
  }
  if (block.command == kBlockConnection) {
    // Data bytes 0 and 1 give the memory block, little-endian; the whole image is rebuilt for each
    // query and one block of it is copied out.
    const size_t index = size_t{block.data[0]} | size_t{block.data[1]} << 8;
    if (index >= kFiscalMemoryBlocks) return false;
    const std::string image = FiscalMemoryImage(s);
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(index * kFiscalMemoryBlockSize),
                kFiscalMemoryBlockSize, answer.data.begin());
    return true;
  }
  if (block.command != kBlockStatusQuery || block.number > 1) return false;
  answer.data.fill(0);
  if (block.number == 0) {
    answer.data[0] = s.fiscal ? 2 : 1;
    answer.data[1] = s.z_report_due ? 1 : 0;
    answer.data[7] = s.journal_open ? 0x35 : 0;
  } else {
    const std::string id = s.model_code + " " + s.firmware_version;
    std::copy(id.begin(), id.end(), answer.data.begin());
  }
  return true;
}

}  // namespace orvx::sim
