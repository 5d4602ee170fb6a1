// Every file the library reads comes from outside and may be truncated,
// huge or not a file at all; every file it writes must never be left half
// written where a good one was. TSourceFile and TTargetFile carry both rules.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace online {

// A file name handed over the library boundary: 8-bit host code-page text.
std::filesystem::path PathFromAnsi(std::string_view name);

// Read-only regular file with a known size. Reads never go past the end and
// report how much they delivered.
class TSourceFile {
 public:
  TSourceFile() = default;
  TSourceFile(const TSourceFile&) = delete;
  TSourceFile& operator=(const TSourceFile&) = delete;
  ~TSourceFile();

  // False when the path is empty, not a regular file, or cannot be opened.
  bool Open(const std::filesystem::path& path);
  void Close();
  bool IsOpen() const { return FFile != nullptr; }

  uint64_t Size() const { return FSize; }
  uint64_t Position() const { return FPosition; }
  uint64_t Remaining() const { return FPosition < FSize ? FSize - FPosition : 0; }
  // Positions beyond the end are allowed; reads there deliver nothing.
  bool Seek(uint64_t position);
  // Bytes delivered; fewer than n only at the end of the file or on an error.
  size_t Read(void* target, size_t n);

 private:
  std::FILE* FFile = nullptr;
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
  bool Write(const void* data, size_t n);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  // The text and CR LF.
  bool WriteLine(std::string_view text);
  // Flushes, closes and renames; false (and the target untouched) when any
  // write failed or the rename fails.
  bool Commit();
  void Discard();

 private:
  std::FILE* FFile = nullptr;
  std::filesystem::path FTarget;
  std::filesystem::path FTemporary;
  bool FFailed = false;
};

}  // namespace online
