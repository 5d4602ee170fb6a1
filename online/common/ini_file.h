// Language and label files are INI files written by hand in any editor:
// sections and keys match without regard to letter case, values are trimmed
// and may be quoted, and the first of two equal keys wins.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace online {

class TIniFile {
 public:
  // Files above this size are not INI files the library ships; only this much is read.
  static constexpr uint64_t kMaxSize = 1 << 20;

  TIniFile() = default;
  explicit TIniFile(const std::filesystem::path& path) { Load(path); }

  // False when the file does not exist or cannot be read (then it reads as empty).
  bool Load(const std::filesystem::path& path);
  void LoadText(const std::string& text);
  bool Exists() const { return FExists; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;

 private:
  std::map<std::string, std::map<std::string, std::string>> FSections;  // lower-case names
  bool FExists = false;
};

}  // namespace online
