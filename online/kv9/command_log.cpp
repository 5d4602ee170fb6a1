#include "online/kv9/command_log.h"

#include <algorithm>
#include <fstream>

#include "online/common/files.h"

namespace online {
namespace {

// Catalogue Ids: Service Login, Set Clerk Password, Clerk Login, OWNER
// LOGIN, OWNER PASSWORD SET, Set Service Password.
constexpr int32_t kSecretIds[] = {35, 36, 37, 62, 68, 76};
// Opening delimiter, sequence byte, identifier, two code digits: none of
// them is ever escaped.
constexpr size_t kFrameHead = 6;

// Blanks and control characters, as a name typed into a field may carry.
std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string Hex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
    out += ' ';
  }
  return out;
}

}  // namespace

bool IsSecretCommand(int32_t id) {
  return std::ranges::find(kSecretIds, id) != std::end(kSecretIds);
}

void TCommandLog::SetFileName(const std::string& name) {
  FFileName = Trimmed(name);
}

void TCommandLog::Send(std::span<const uint8_t> frame, bool secret) {
  if (!Enabled()) return;
  if (!secret) {
    Write("Send:" + Hex(frame));
    return;
  }
  Write("Send:" + Hex(frame.first(std::min(frame.size(), kFrameHead))) + kRedacted);
}

void TCommandLog::Retry(int32_t n) {
  Write("Retry:" + std::to_string(n));
}

void TCommandLog::Receive(std::span<const uint8_t> answer, bool secret) {
  if (!Enabled()) return;
  std::string line = "Receive:" + std::to_string(answer.size());
  if (secret) {
    line += kRedacted;
  } else {
    line.append(answer.begin(), answer.end());
  }
  Write(line);
}

void TCommandLog::Result(int32_t result) {
  Write("Re:" + std::to_string(result));
}

void TCommandLog::Write(const std::string& line) const {
  if (!Enabled()) return;
  // Opened and closed per line, so the file can be read, moved or deleted
  // between exchanges; a failure loses the line and nothing else.
  std::ofstream file(PathFromAnsi(FFileName), std::ios::binary | std::ios::app);
  if (!file) return;
  file << line << "\r\n";
}

}  // namespace online
