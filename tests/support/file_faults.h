// Every file writer must survive a save that goes wrong: a full disk at any
// step of the save, the target's directory gone before or during it, a
// directory or target that refuses writing. TArmedFileFault sets one of
// these up for a target and says whether it struck, so a table of writers
// can put each through all of them with the same verdict.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"

namespace orvx::testing {

enum class TFileFault {
  kDiskFullAtCreate,
  kDiskFullAtFirstWrite,
  kDiskFullAtSecondWrite,  // strikes only a writer that writes twice
  kDiskFullAtFlush,
  kDiskFullAtRename,
  kDirectoryGone,
  kDirectoryGoneDuringSave,  // removed as the save finishes its file
  kReadOnlyDirectory,
  kReadOnlyTarget,  // replaced or refused as the system decides
};

inline constexpr TFileFault kEveryFileFault[] = {
    TFileFault::kDiskFullAtCreate,  TFileFault::kDiskFullAtFirstWrite,     TFileFault::kDiskFullAtSecondWrite,
    TFileFault::kDiskFullAtFlush,   TFileFault::kDiskFullAtRename,         TFileFault::kDirectoryGone,
    TFileFault::kDirectoryGoneDuringSave, TFileFault::kReadOnlyDirectory, TFileFault::kReadOnlyTarget,
};

// Usable in a test's name.
inline std::string FileFaultName(TFileFault fault) {
  switch (fault) {
    case TFileFault::kDiskFullAtCreate: return "DiskFullAtCreate";
    case TFileFault::kDiskFullAtFirstWrite: return "DiskFullAtFirstWrite";
    case TFileFault::kDiskFullAtSecondWrite: return "DiskFullAtSecondWrite";
    case TFileFault::kDiskFullAtFlush: return "DiskFullAtFlush";
    case TFileFault::kDiskFullAtRename: return "DiskFullAtRename";
    case TFileFault::kDirectoryGone: return "DirectoryGone";
    case TFileFault::kDirectoryGoneDuringSave: return "DirectoryGoneDuringSave";
    case TFileFault::kReadOnlyDirectory: return "ReadOnlyDirectory";
    case TFileFault::kReadOnlyTarget: return "ReadOnlyTarget";
  }
  return "?";
}

inline void PrintTo(TFileFault fault, std::ostream* out) {
  *out << FileFaultName(fault);
}

inline std::optional<std::string> FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a directory holds besides `expected`: a leftover temporary, a stray file.
inline std::vector<std::string> StrayFiles(const std::filesystem::path& dir,
                                           const std::vector<std::string>& expected) {
  std::vector<std::string> stray;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) stray.push_back(name);
  }
  return stray;
}

class TArmedFileFault {
 public:
  // The target need not exist; its directory must, unless it is to be gone.
  // A full disk also meets the saves of `on_the_way`, files the writer saves
  // before the target.
  TArmedFileFault(TFileFault fault, const std::filesystem::path& target,
                  const std::vector<std::filesystem::path>& on_the_way = {})
      : fault_(fault), target_(target), dir_(target.parent_path()) {
    for (const auto& path : on_the_way) aimed_.push_back(Normal(path));
    aimed_.push_back(Normal(target));
    namespace fs = std::filesystem;
    std::error_code ec;
    switch (fault) {
      case TFileFault::kDiskFullAtCreate: FailAt(AtomicFileStep::kCreate, 1); break;
      case TFileFault::kDiskFullAtFirstWrite: FailAt(AtomicFileStep::kWrite, 1); break;
      case TFileFault::kDiskFullAtSecondWrite: FailAt(AtomicFileStep::kWrite, 2); break;
      case TFileFault::kDiskFullAtFlush: FailAt(AtomicFileStep::kFlush, 1); break;
      case TFileFault::kDiskFullAtRename: FailAt(AtomicFileStep::kRename, 1); break;
      case TFileFault::kDirectoryGone:
        fs::remove_all(dir_, ec);
        struck_ = !fs::exists(dir_);
        break;
      case TFileFault::kDirectoryGoneDuringSave:
        SetAtomicFileHook([this](AtomicFileStep step, const std::filesystem::path& target) {
          std::error_code ignored;
          if (step == AtomicFileStep::kFlush && Normal(target) == Normal(target_) && !struck_) {
            fs::remove_all(dir_, ignored);
            struck_ = true;
            // A system that keeps a directory with an open file in it stays as it was.
            if (fs::exists(dir_)) unfeasible_ = "the system keeps a directory while a file in it is open";
          }
          return true;
        });
        hooked_ = true;
        break;
      case TFileFault::kReadOnlyDirectory:
        fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
        restore_ = dir_;
        if (CanCreateIn(dir_)) unfeasible_ = "this process writes into read-only directories (root)";
        struck_ = true;
        break;
      case TFileFault::kReadOnlyTarget:
        if (!fs::exists(target_)) {
          unfeasible_ = "there is no target to make read-only";
          break;
        }
        fs::permissions(target_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
        restore_ = target_;
        if (std::ofstream(target_, std::ios::binary | std::ios::app)) {
          unfeasible_ = "this process writes into read-only files (root)";
        }
        break;
    }
  }
  ~TArmedFileFault() { Disarm(); }
  TArmedFileFault(const TArmedFileFault&) = delete;
  TArmedFileFault& operator=(const TArmedFileFault&) = delete;

  // Puts the hook and the permissions back; the directory stays as the save left it.
  void Disarm() {
    if (hooked_) SetAtomicFileHook(nullptr);
    hooked_ = false;
    std::error_code ec;
    if (!restore_.empty()) {
      std::filesystem::permissions(restore_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                   ec);
    }
    restore_.clear();
  }

  // Why the row shows nothing on this system; empty when it does.
  const std::string& Unfeasible() const { return unfeasible_; }
  // Whether the save met the fault, so the writer must report a failure. A
  // read-only target never counts: replacing it is the system's choice.
  bool Struck() const { return struck_; }
  // Whether the fault strikes every writer that saves the target at all: all
  // but a second write, which a short file never needs, and a read-only
  // target, which the system may replace.
  bool MustStrike() const {
    return fault_ != TFileFault::kDiskFullAtSecondWrite && fault_ != TFileFault::kReadOnlyTarget;
  }
  // Whether the fault leaves the old target in place when it strikes.
  bool KeepsTheDirectory() const {
    return fault_ != TFileFault::kDirectoryGone && fault_ != TFileFault::kDirectoryGoneDuringSave;
  }

 private:
  void FailAt(AtomicFileStep failing, int nth) {
    SetAtomicFileHook([this, failing, nth, seen = 0](AtomicFileStep step, const std::filesystem::path& target) mutable {
      if (step != failing || !IsAimedAt(target) || ++seen != nth) return true;
      struck_ = true;
      return false;
    });
    hooked_ = true;
  }
  static std::filesystem::path Normal(const std::filesystem::path& path) {
    return std::filesystem::absolute(path).lexically_normal();
  }
  // Only the saves aimed at meet a full disk; others in the same run (a log,
  // a trace) go on as usual.
  bool IsAimedAt(const std::filesystem::path& path) const {
    return std::find(aimed_.begin(), aimed_.end(), Normal(path)) != aimed_.end();
  }
  static bool CanCreateIn(const std::filesystem::path& dir) {
    const auto probe = dir / "probe";
    const bool created = static_cast<bool>(std::ofstream(probe));
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return created;
  }

  TFileFault fault_;
  std::filesystem::path target_;
  std::filesystem::path dir_;
  std::filesystem::path restore_;
  std::vector<std::filesystem::path> aimed_;
  bool hooked_ = false;
  bool struck_ = false;
  std::string unfeasible_;
};

// The verdict on one save of `target` under `fault`: a fault that struck is
// reported; a save reported done left the complete file (`complete` gives
// its bytes); one reported failed left `old` (nothing when there was none)
// or, where the directory went, no directory. Nothing beside it but the
// files named in `others`: no temporary left.
inline void ExpectNoHalfFile(const TArmedFileFault& fault, bool reported_done, const std::filesystem::path& target,
                             const std::optional<std::string>& old, const std::function<std::string()>& complete,
                             std::vector<std::string> others = {}) {
  if (!fault.Unfeasible().empty()) GTEST_SKIP() << fault.Unfeasible();
  EXPECT_TRUE(fault.Struck() || !fault.MustStrike()) << "the fault never met the save";
  if (fault.Struck()) {
    EXPECT_FALSE(reported_done) << "a failed save was reported done";
  }
  const auto dir = target.parent_path();
  if (reported_done) {
    EXPECT_EQ(FileText(target), complete());
  } else if (fault.KeepsTheDirectory()) {
    EXPECT_EQ(FileText(target), old);
  } else {
    EXPECT_FALSE(std::filesystem::exists(dir));
  }
  others.push_back(target.filename().string());
  EXPECT_EQ(StrayFiles(dir, others), std::vector<std::string>{});
}

}  // namespace orvx::testing
