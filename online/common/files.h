// Every file the library reads comes from outside and may be truncated,
// huge or not a file at all; every file it writes must never be left half
// written where a good one was. TSourceFile and TTargetFile carry both rules.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/mapped_file.h"

namespace online {

// A file name handed over the library boundary: 8-bit host code-page text.
std::filesystem::path PathFromAnsi(std::string_view name);

// How a source is read: through buffered reads, or through a read-only
// mapping of the whole file where the system can make one (reads then copy
// nothing; a file that cannot be mapped is read as with Stream). A mapped
// file must not be cut short by someone else while it is read.
enum class TSourceAccess { Stream, Mapped };

// Read-only regular file with a known size. Reads never go past the end and
// report how much they delivered.
class TSourceFile {
 public:
  // False when the path is empty, not a regular file, or cannot be opened.
  bool Open(const std::filesystem::path& path, TSourceAccess access = TSourceAccess::Stream);
  void Close();
  bool IsOpen() const { return FFile.IsOpen(); }
  bool IsMapped() const { return FFile.IsMapped(); }

  uint64_t Size() const { return FFile.Size(); }
  uint64_t Position() const { return FPosition; }
  uint64_t Remaining() const { return FPosition < Size() ? Size() - FPosition : 0; }
  // Positions beyond the end are allowed; reads there deliver nothing.
  bool Seek(uint64_t position);
  // Bytes delivered; fewer than n only at the end of the file or on an error.
  size_t Read(void* target, size_t n);
  // The next n bytes (fewer only at the end of the file or on an error), read
  // past like Read: a view of the mapping, valid until Close, or read into
  // `scratch` when the file is not mapped.
  std::span<const uint8_t> View(size_t n, std::vector<uint8_t>& scratch);

 private:
  orvx::MappedFile FFile;
  uint64_t FPosition = 0;
  // Unmapped files are read in large blocks: FBuffered bytes from FBufferAt.
  std::vector<uint8_t> FBuffer;
  uint64_t FBufferAt = 0;
  size_t FBuffered = 0;
};

// A file written beside its target under a temporary name and renamed over
// the target by Commit. Dropped without Commit, it leaves the target as it was.
// Short writes are gathered and go out together in one system call.
class TTargetFile {
 public:
  // False when the path is empty or the temporary file cannot be created.
  bool Create(const std::filesystem::path& target);
  // Copies the bytes; the caller may change them as soon as it returns.
  bool Write(const void* data, size_t n);
  // Only refers to the bytes and writes them later, gathered with the rest:
  // they must stay as they are until Commit or Discard (a mapped source does).
  bool WriteKept(const void* data, size_t n);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  // The text and CR LF.
  bool WriteLine(std::string_view text);
  // True once a write was refused; every later write is refused too.
  bool Failed() const { return FFailed; }
  // Writes what waits, closes and renames; false (and the target untouched)
  // when any write failed or the rename fails.
  bool Commit();
  void Discard();

 private:
  // Makes room for one more piece and `staged` more bytes in the stage,
  // writing out what waits when either is short. The only place that writes
  // pending pieces before Commit, so a piece once added never moves.
  void Reserve(size_t staged);
  // Adds a piece; never writes, so it needs the room Reserve made.
  void Push(const uint8_t* data, size_t n);
  void Flush();

  orvx::AtomicFile FFile;
  bool FFailed = false;
  // Copied bytes wait in FStage, which never grows (pieces point into it);
  // kept bytes wait where they are. Both go out in one gathered write.
  std::vector<uint8_t> FStage;
  size_t FStaged = 0;
  std::vector<std::span<const uint8_t>> FPieces;
  size_t FPendingKept = 0;
};

}  // namespace online
