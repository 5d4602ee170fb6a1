/*
 * Implements AtomicFile on POSIX: Create opens an exclusive temporary named after the target, the
 * process number and a counter; writes go through writev in WriteAll; Commit closes the file and
 * renames it over the target. The first failure is latched in Impl and makes Commit discard the
 * temporary. The test hook is asked before each step, and a refused step is reported as ENOSPC.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/atomic_file_hook.h"

namespace orvx {
namespace {

// Pieces in one gathered write: the system's limit.
constexpr size_t kMaxGathered = IOV_MAX;

}  // namespace

struct AtomicFile::Impl {
  int fd = -1;
  bool failed = false;
  std::filesystem::path target;
  std::filesystem::path temporary;
  std::string error;
  std::vector<iovec> io;

  // The first failure's reason is the one reported.
  void Fail(int code) {
    if (!failed) error = std::system_category().message(code);
    failed = true;
  }
  void CloseFile() {
    if (fd >= 0 && ::close(fd) != 0) Fail(errno);
    fd = -1;
  }
  // Writes io[first..] whole, following partial writes.
  bool WriteAll(size_t first) {
    while (first < io.size()) {
      if (!AtomicFileStepAllowed(AtomicFileStep::kWrite, target)) {
        Fail(ENOSPC);
        return false;
      }
      // Calls are capped at the system's limit: with a limit of 1024, 1500 pieces take at least
      // two calls.
      const int count = static_cast<int>(std::min(io.size() - first, kMaxGathered));
      const ssize_t done = ::writev(fd, io.data() + first, count);
      // An interrupted call is retried rather than failed.
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) {
        // A call that writes nothing is reported as EIO, so the loop cannot spin forever.
        Fail(done < 0 ? errno : EIO);
        return false;
      }
      auto left = static_cast<size_t>(done);
      while (first < io.size() && left >= io[first].iov_len) left -= io[first++].iov_len;
      if (left != 0) {
        io[first].iov_base = static_cast<uint8_t*>(io[first].iov_base) + left;
        io[first].iov_len -= left;
      }
    }
    return true;
  }
};

AtomicFile::AtomicFile() : impl_(std::make_unique<Impl>()) {}
AtomicFile::~AtomicFile() {
  Discard();
}

bool AtomicFile::Create(const std::filesystem::path& target) {
  // Any earlier temporary is removed first, and failed is then reset for the new save.
  Discard();
  Impl& f = *impl_;
  f.failed = false;
  f.error.clear();
  if (target.empty() || !target.has_filename()) {
    f.error = std::system_category().message(EINVAL);
    return false;
  }
  if (!AtomicFileStepAllowed(AtomicFileStep::kCreate, target)) {
    f.error = std::system_category().message(ENOSPC);
    return false;
  }
  // The process number and a counter make the name unique; O_EXCL makes sure.
  static std::atomic<unsigned> counter{0};
  int error = 0;
  // Up to 16 names are tried; only EEXIST tries another name, and any other error stops at once.
  for (int attempt = 0; attempt < 16 && f.fd < 0; ++attempt) {
    auto name = target.filename();
    name += "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".part";
    f.temporary = target.parent_path() / name;
    f.fd = ::open(f.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    error = errno;
    if (f.fd < 0 && error != EEXIST) break;
  }
  if (f.fd < 0) {
    f.error = std::system_category().message(error);
    f.temporary.clear();
    return false;
  }
  // The new file takes the place of the old one with the same permissions,
  // not those a new file gets: who may read or write it stays the user's
  // choice.
  struct stat existing;
  // Only an existing regular file lends its mode bits; otherwise the mode comes from 0666 and the
  // umask.
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(f.fd, existing.st_mode & 0777);
  }
  f.target = target;
  return true;
}

bool AtomicFile::IsOpen() const {
  return impl_->fd >= 0;
}

bool AtomicFile::Write(std::span<const uint8_t> bytes) {
  const std::span<const uint8_t> one[1] = {bytes};
  return WriteGathered(one);
}

bool AtomicFile::WriteGathered(std::span<const std::span<const uint8_t>> pieces) {
  Impl& f = *impl_;
  // After a failure every write is refused until the next Create.
  if (f.fd < 0 || f.failed) return false;
  f.io.clear();
  for (const auto& piece : pieces) {
    // Empty pieces are skipped; writev only reads the buffers, so the const_cast does not lead to
    // writes.
    if (!piece.empty()) f.io.push_back({const_cast<uint8_t*>(piece.data()), piece.size()});
  }
  return f.WriteAll(0);
}

bool AtomicFile::Commit() {
  Impl& f = *impl_;
  if (f.fd < 0) return false;
  // A refused flush still closes the file below, so the descriptor never leaks.
  if (!AtomicFileStepAllowed(AtomicFileStep::kFlush, f.target)) f.Fail(ENOSPC);
  f.CloseFile();
  if (!f.failed && !AtomicFileStepAllowed(AtomicFileStep::kRename, f.target)) f.Fail(ENOSPC);
  // On POSIX std::rename replaces an existing target in one step.
  if (!f.failed && std::rename(f.temporary.c_str(), f.target.c_str()) != 0) f.Fail(errno);
  if (f.failed) {
    Discard();
    return false;
  }
  // Cleared so that the Discard in the destructor unlinks nothing.
  f.temporary.clear();
  return true;
}

void AtomicFile::Discard() {
  Impl& f = *impl_;
  // A close error is not reported here, since the temporary is being thrown away.
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  if (!f.temporary.empty()) ::unlink(f.temporary.c_str());
  f.temporary.clear();
}

const std::string& AtomicFile::LastError() const {
  return impl_->error;
}

}  // namespace orvx
