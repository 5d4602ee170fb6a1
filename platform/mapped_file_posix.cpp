/*
 * POSIX MappedFile: Open keeps a descriptor to a regular file and records its size once, and with
 * `map` also maps it shared and read-only. ReadAt reads by offset with pread, clamped to that
 * recorded size. Close unmaps and closes; Open calls it first and the destructor calls it. A
 * failed mapping leaves the file open, readable only through ReadAt.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvx {

struct MappedFile::Impl {
  int fd = -1;
  uint64_t size = 0;
  const uint8_t* view = nullptr;
  std::string error;
};

MappedFile::MappedFile() : impl_(std::make_unique<Impl>()) {}
MappedFile::~MappedFile() {
  Close();
}

bool MappedFile::Open(const std::filesystem::path& path, bool map) {
  Close();
  Impl& f = *impl_;
  // Non-blocking: a FIFO in the place of a file must not hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // LastError keeps this message until a later failure; Close does not clear it.
    f.error = std::system_category().message(errno);
    return false;
  }
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (error != 0) {
    f.error = std::system_category().message(error);
    ::close(fd);
    return false;
  }
  f.fd = fd;
  f.size = static_cast<uint64_t>(st.st_size);
  // The SIZE_MAX check keeps the cast to size_t exact where size_t is narrower than 64 bits; an
  // empty file is never mapped.
  if (map && f.size > 0 && f.size <= SIZE_MAX) {
    void* view = ::mmap(nullptr, static_cast<size_t>(f.size), PROT_READ, MAP_SHARED, fd, 0);
    if (view != MAP_FAILED) {
      ::madvise(view, static_cast<size_t>(f.size), MADV_SEQUENTIAL);
      f.view = static_cast<const uint8_t*>(view);
    }
  }
  return true;
}

void MappedFile::Close() {
  Impl& f = *impl_;
  // Unmaps with the size recorded at Open, the same length the mapping was made with.
  if (f.view != nullptr) ::munmap(const_cast<uint8_t*>(f.view), static_cast<size_t>(f.size));
  if (f.fd >= 0) ::close(f.fd);
  f.view = nullptr;
  f.fd = -1;
  f.size = 0;
}

bool MappedFile::IsOpen() const {
  return impl_->fd >= 0;
}
bool MappedFile::IsMapped() const {
  return impl_->view != nullptr;
}
uint64_t MappedFile::Size() const {
  return impl_->size;
}

std::span<const uint8_t> MappedFile::Bytes() const {
  return impl_->view != nullptr ? std::span<const uint8_t>(impl_->view, static_cast<size_t>(impl_->size))
                                : std::span<const uint8_t>();
}

size_t MappedFile::ReadAt(uint64_t offset, void* target, size_t n) const {
  const Impl& f = *impl_;
  if (f.fd < 0 || offset >= f.size) return 0;
  // Clamps to the recorded size: with size 100, offset 90 and n 50, only 10 bytes are read.
  if (n > f.size - offset) n = static_cast<size_t>(f.size - offset);
  size_t done = 0;
  while (done < n) {
    const ssize_t got =
        ::pread(f.fd, static_cast<uint8_t*>(target) + done, n - done, static_cast<off_t>(offset + done));
    // A read interrupted by a signal is retried; an error or end of file stops the loop with what
    // was read.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

const std::string& MappedFile::LastError() const {
  return impl_->error;
}

}  // namespace orvx
