// Journal data leaves the register as a raw flash dump (records with
// redundant lengths and page codes), as a plain journal with signed records,
// as a block-signed dump, or as a header-signed journal that may store each
// line three times. TECCControl checks and corrects each form and turns it into text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "online/journal/zeltoencode.h"

namespace online {

// Bitwise majority of three copies of a line, decoded as text.
std::string MajorityText(std::span<const uint8_t> a, std::span<const uint8_t> b, std::span<const uint8_t> c);

class TECCControl {
 public:
  using path = std::filesystem::path;

  // EccConvert reads its source in blocks that it checks and mends in the
  // processor's cache; true copies them out of a read-only mapping instead.
  // That measured about a tenth slower, and a mapped file that someone cuts
  // short meanwhile stops the process.
  bool MapSources = false;

  // Where the records of a raw dump start when it is checked for signatures.
  static constexpr uint64_t kJournalStart = 2097152;
  // No journal record is this long; a longer length field marks a hostile file.
  static constexpr uint64_t kMaxRecord = 16u << 20;
  // A plain journal file may begin with this mark instead of four zero bytes.
  static constexpr uint8_t kPlainMark[4] = {0x12, 0x34, 0x56, 0x78};

  // Every conversion below leaves its target holding what this run wrote,
  // also when it fails: the records before the failure, possibly none. Only a
  // source that cannot be opened, or a target that cannot be written, leaves
  // the target as it was.

  // Raw dump from `start` -> plain journal file, single-bit page errors
  // corrected; each uncorrectable page of record k is reported as Count(k - 1).
  // False when the source cannot be read, holds no 20-byte header, ends inside
  // a record, or the target cannot be written.
  bool EccConvert(const path& source, const path& target, uint64_t start);
  // Block-signed dump -> its 4096-byte blocks, each checked; a source that
  // does not begin with four 0xFF bytes goes to JournalToText instead.
  bool CheckBlocks(const path& source, const path& target);
  // Plain journal with signed records -> their text lines; an empty target
  // only checks.
  bool SignedJournalToText(const path& source, const path& target);
  // Header-signed journal -> its non-blank lines; an empty target only checks.
  bool JournalToText(const path& source, const path& target);

  // A plain journal (begins 12 34 56 78) straight to text; otherwise a raw
  // dump through a "~tmp" plain file beside it, deleted afterwards. A dump
  // that ends inside a record gives the text of the records before it, and false.
  bool CheckSignature(const path& source, const path& target);
  // A block-signed dump checked into `blocks` (kept), then as CheckSignature;
  // anything else as a header-signed journal. A failed block check leaves the
  // target empty.
  bool CheckBlockSignedJournal(const path& source, const path& target, const path& blocks);

 private:
  TZeltoencode FEncoding;
};

}  // namespace online
