#include "tarvex/data/text_file.h"

#include <stdexcept>

#include "platform/atomic_file.h"
#include "platform/codepage.h"

namespace orvx {

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' || text[i] == u'\r') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

void SaveAnsiTextFile(const std::filesystem::path& path, const std::vector<std::u16string>& lines) {
  std::string data;
  for (const auto& line : lines) {
    data += Utf16ToAnsi(line);
    data += "\r\n";
  }
  AtomicFile file;
  const auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  if (!file.Create(path) || !file.Write(bytes) || !file.Commit())
    throw std::runtime_error("Súbor " + path.string() + " sa nepodarilo uložiť: " + file.LastError());
}

}  // namespace orvx
