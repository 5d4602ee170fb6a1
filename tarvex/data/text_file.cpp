/*
 * Converts between line lists and file bytes, and reads and writes whole files. Saving runs
 * TextFileBytes and then SaveFileBytes, which calls AtomicFile's Create, Write and Commit in that
 * order. Loading runs ReadFileBytes and then DecodeTextFileBytes, which chooses UTF-8 or the host
 * code page through ReadsAsUtf8, and SplitLines then breaks the text into lines.
 */
#include "tarvex/data/text_file.h"

#include <algorithm>
#include <stdexcept>

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/mapped_file.h"

namespace orvx {
namespace {


std::string FileName(const std::filesystem::path& path) {
  return path.string();
}

}  // namespace

// Example: "a\r\nb\rc\n" gives "a", "b" and "c"; "a\n\nb" gives "a", "" and "b"; "\n" gives one
// empty line.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' || text[i] == u'\r') {
      lines.emplace_back(text.substr(start, i - start));
      // A CR directly followed by LF is one break, so the LF is skipped instead of making an empty
      // line.
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  // Text after the last break becomes the final line, and nothing is added when the text ended
  // with a break.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string TextFileBytes(const std::vector<std::u16string>& lines, TTextEncoding encoding) {
  std::string data;
  // A reader drops a BOM at the start; a text that itself begins with U+FEFF
  // keeps it behind one.
  if (encoding == TTextEncoding::kUtf8 && !lines.empty() && lines.front().starts_with(u'\uFEFF')) data = kUtf8Bom;
  for (const auto& line : lines) {
    data += encoding == TTextEncoding::kUtf8 ? Utf16ToUtf8(line) : Utf16ToAnsi(line);
    // Every line gets CR LF, the last one included.
    data += "\r\n";
  }
  return data;
}

bool ReadsAsUtf8(std::string_view bytes) {
  const bool bom = bytes.starts_with(kUtf8Bom);
  if (bom) bytes.remove_prefix(kUtf8Bom.size());
  // Pure ASCII without a BOM takes the code-page path, and so does malformed UTF-8.
  const bool beyond_ascii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
  return (bom || beyond_ascii) && IsWellFormedUtf8(bytes);
}

std::u16string DecodeTextFileBytes(std::string_view bytes) {
  if (!ReadsAsUtf8(bytes)) return AnsiToUtf16(bytes);
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  return Utf8ToUtf16(bytes);
}

void SaveFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  AtomicFile file;
  const auto data = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // The `||` chain stops at the first failing step, so LastError describes that step.
  if (!file.Create(path) || !file.Write(data) || !file.Commit())
    throw std::runtime_error("Súbor " + FileName(path) + " sa nepodarilo uložiť: " + file.LastError());
}

void SaveAnsiTextFile(const std::filesystem::path& path, const std::vector<std::u16string>& lines) {
  SaveFileBytes(path, TextFileBytes(lines));
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, uint64_t max_size) {
  std::error_code ec;
  // Returns nothing only when `exists` answers cleanly that the path is absent. An error while
  // checking falls through to Open, which then throws with the reason.
  if (!std::filesystem::exists(path, ec) && !ec) return std::nullopt;
  MappedFile file;
  if (!file.Open(path, false)) {
    throw std::runtime_error("Súbor " + FileName(path) + " sa nepodarilo načítať: " + file.LastError());
  }
  // The size is checked before the buffer is allocated.
  if (file.Size() > max_size) {
    throw std::runtime_error("Súbor " + FileName(path) + " sa nepodarilo načítať: má viac ako " +
                             std::to_string(max_size) + " bajtov");
  }
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  // A read that returns fewer bytes than the size throws instead of returning a truncated file.
  if (file.ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) {
    throw std::runtime_error("Súbor " + FileName(path) +
                             " sa nepodarilo načítať: čítanie skončilo predčasne");
  }
  return bytes;
}

}  // namespace orvx
