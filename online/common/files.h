// Every file the library reads comes from outside and may be truncated,
// huge or not a file at all; every file it writes must never be left half
// written where a good one was. TSourceFile and TTargetFile carry both rules.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  TSourceFile() = default;
  TSourceFile(const TSourceFile&) = delete;
  TSourceFile& operator=(const TSourceFile&) = delete;
  ~TSourceFile();

  // False when the path is empty, not a regular file, or cannot be opened.
  bool Open(const std::filesystem::path& path, TSourceAccess access = TSourceAccess::Stream);
  void Close();
  bool IsOpen() const { return FFile != nullptr || FMap != nullptr; }
  bool IsMapped() const { return FMap != nullptr; }

  uint64_t Size() const { return FSize; }
  uint64_t Position() const { return FPosition; }
  uint64_t Remaining() const { return FPosition < FSize ? FSize - FPosition : 0; }
  // Positions beyond the end are allowed; reads there deliver nothing.
  bool Seek(uint64_t position);
  // Bytes delivered; fewer than n only at the end of the file or on an error.
  size_t Read(void* target, size_t n);
  // The next n bytes (fewer only at the end of the file or on an error), read
  // past like Read: a view of the mapping, valid until Close, or read into
  // `scratch` when the file is not mapped.
  std::span<const uint8_t> View(size_t n, std::vector<uint8_t>& scratch);
  // A hint that the bytes from Position() + from, n of them, will be read
  // soon: a mapped file has them fetched into the processor's cache.
  void Prefetch(uint64_t from, size_t n) const;

 private:
  std::FILE* FFile = nullptr;
  const uint8_t* FMap = nullptr;  // the whole file when mapped
  uint64_t FSize = 0;
  uint64_t FPosition = 0;
};

// Reads a whole file of at most max_size bytes; false when it cannot be read
// or is larger.
bool ReadWholeFile(const std::filesystem::path& path, uint64_t max_size, std::string& out);

// A file written beside its target under a temporary name and renamed over
// the target by Commit. Dropped without Commit, it leaves the target as it was.
class TTargetFile {
 public:
  TTargetFile() = default;
  TTargetFile(const TTargetFile&) = delete;
  TTargetFile& operator=(const TTargetFile&) = delete;
  ~TTargetFile() { Discard(); }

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
  // Flushes, closes and renames; false (and the target untouched) when any
  // write failed or the rename fails.
  bool Commit();
  void Discard();

 private:
  struct TPiece {
    const uint8_t* data;
    size_t size;
  };
  bool IsOpen() const;
  void Add(const uint8_t* data, size_t n);
  // Writes out every pending piece; sets FFailed when the system refuses.
  void Flush();
  void CloseFile();

#ifdef _WIN32
  std::FILE* FFile = nullptr;
#else
  int FFd = -1;
#endif
  std::filesystem::path FTarget;
  std::filesystem::path FTemporary;
  bool FFailed = false;
  // Copied bytes wait in FStage, which never grows (pieces point into it);
  // kept bytes wait where they are. Both go out in one gathered write.
  std::vector<uint8_t> FStage;
  size_t FStaged = 0;
  std::vector<TPiece> FPieces;
  size_t FPendingKept = 0;
};

}  // namespace online
