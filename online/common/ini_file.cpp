/*
 * Parses hand-written INI text into a map from lower-cased section names to lower-cased keys and
 * trimmed values. Load reads a capped prefix of the file into LoadText, and ReadString lower-cases
 * its arguments so that lookups match any letter case.
 */
#include "online/common/ini_file.h"

#include <algorithm>

#include "online/common/files.h"

namespace online {
namespace {

// Every byte at or below space counts as blank, so tabs and other control characters are trimmed
// too.
std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Only ASCII A to Z is folded; bytes above 127 are left as they are.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return s;
}

}  // namespace

bool TIniFile::Load(const std::filesystem::path& path) {
  FSections.clear();
  FExists = false;
  TSourceFile file;
  if (!file.Open(path)) return false;
  // A larger file is read only up to kMaxSize bytes and its tail is dropped; a short read shrinks
  // the text to what arrived.
  std::string text(static_cast<size_t>(std::min<uint64_t>(file.Size(), kMaxSize)), '\0');
  text.resize(file.Read(text.data(), text.size()));
  FExists = true;
  LoadText(text);
  return true;
}

void TIniFile::LoadText(const std::string& text) {
  std::string section;
  bool in_section = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // A header without ']' ends the current section, so the keys below it are dropped until the
      // next valid header; keys before any header are dropped too.
      in_section = close != std::string::npos;
      if (in_section) section = Lower(Trimmed(line.substr(1, close - 1)));
      continue;
    }
    const size_t eq = line.find('=');
    if (!in_section || eq == std::string::npos) continue;
    const std::string key = Lower(Trimmed(line.substr(0, eq)));
    std::string value = Trimmed(line.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    FSections[section].emplace(key, value);  // emplace keeps the first
  }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  const auto s = FSections.find(Lower(section));
  if (s == FSections.end()) return fallback;
  const auto k = s->second.find(Lower(key));
  return k == s->second.end() ? fallback : k->second;
}

}  // namespace online
