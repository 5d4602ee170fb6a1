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

// How a source is read: by offset, short reads served from large blocks, or
// copied out of a read-only mapping of the whole file where the system can
// make one (a file that cannot be mapped is read as with Stream). A mapped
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
// Short writes are copied together and go out in large ones; nothing the
// caller hands over is referred to after the call returns.
class TTargetFile {
 public:
  // False when the path is empty or the temporary file cannot be created.
  bool Create(const std::filesystem::path& target);
  bool Write(const void* data, size_t n);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  // The text and CR LF.
  bool WriteLine(std::string_view text);
  // The pieces in their order, behind what was written before, in as few
  // system calls as the system allows.
  bool WriteGathered(std::span<const std::span<const uint8_t>> pieces);
  // True once a write was refused; every later write is refused too.
  bool Failed() const { return FFailed; }
  // Writes what waits, closes and renames; false (and the target untouched)
  // when any write failed or the rename fails.
  bool Commit();
  void Discard();

 private:
  void Flush();

  orvx::AtomicFile FFile;
  bool FFailed = false;
  std::vector<uint8_t> FStage;  // short writes, copied
  size_t FStaged = 0;
};

}  // namespace online
