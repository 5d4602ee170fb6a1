// Files from outside may be huge, cut short, or not files at all. A read-only
// file is read by offset and never past the size it had when opened; where the
// system can, it is also mapped whole, so its bytes are read in place.
// This header names no OS type; each OS has its own implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace orvx {

class MappedFile {
 public:
  MappedFile();
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Opens a regular file for reading; with `map` also maps it whole, read
  // sequentially, where the system can (an empty file is never mapped). False
  // with LastError() set when the path is not a regular file or cannot be opened.
  bool Open(const std::filesystem::path& path, bool map);
  void Close();
  bool IsOpen() const;
  bool IsMapped() const;

  // The size when opened; a file that grows later is not followed.
  uint64_t Size() const;
  // The whole file while it is mapped, otherwise empty. It must not be cut
  // short by anyone while it is mapped.
  std::span<const uint8_t> Bytes() const;
  // Up to `n` bytes from `offset`; fewer only at Size() or on an error.
  size_t ReadAt(uint64_t offset, void* target, size_t n) const;

  // The system's reason why Open failed.
  const std::string& LastError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orvx
