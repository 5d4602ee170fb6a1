#include "tarvex/data/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/codepage.h"

#ifdef _WIN32
#include <process.h>
#define ORVX_GETPID _getpid
#else
#include <unistd.h>
#define ORVX_GETPID getpid
#endif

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
  auto fail = [&](const std::string& reason) {
    throw std::runtime_error("Súbor " + path.string() + " sa nepodarilo uložiť: " + reason);
  };

  std::filesystem::path temp = path;
  temp += ".tmp" + std::to_string(ORVX_GETPID());
  std::FILE* file = std::fopen(temp.string().c_str(), "wb");
  if (file == nullptr) fail(std::strerror(errno));
  const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
  int error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!closed && written) error = errno;
  if (!written || !closed) {
    std::remove(temp.string().c_str());
    fail(std::strerror(error));
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.string().c_str());
    fail(ec.message());
  }
}

}  // namespace orvx
