#include "tarvex/cli/cli_support.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "platform/codepage.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/link/link.h"

namespace orvx::cli {

int Report(const TOutcome& outcome) {
  std::printf("result: %d\n", outcome.result);
  if (outcome.result != 0) {
    std::string message = Utf16ToUtf8(ErrorMessage(outcome.result));
    // One line per field: the carriage return inside the text of -1 becomes a blank.
    for (char& c : message) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    std::printf("message: %s\n", message.c_str());
  }
  if (!outcome.data.empty()) std::printf("data: %s\n", HexBytes(outcome.data).c_str());
  if (outcome.end_of_data) std::printf("end: yes\n");
  for (const auto& line : outcome.extra) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  return outcome.result == 0 ? kExitOk : kExitFailed;
}

TOutcome LinkOutcome(int32_t result) {
  TOutcome out;
  out.result = result;
  if (result == 0 && Link.RecvCount() > 0) {
    out.data.resize(static_cast<size_t>(Link.RecvCount()));
    Link.ReadRecvData(out.data.data());
  }
  out.end_of_data = result == 0 && Link.RecvEnd();
  return out;
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string out;
  char hex[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    if (i > 0) out += ' ';
    out += hex;
  }
  return out;
}

std::vector<uint8_t> ParseHexBytes(const std::string& text) {
  std::istringstream in(text);
  std::vector<uint8_t> out;
  std::string pair;
  while (in >> pair) {
    if (pair.size() != 2 || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
        !std::isxdigit(static_cast<unsigned char>(pair[1]))) {
      throw EUsage("--hex takes pairs of hex digits separated by blanks, not '" + pair + "'");
    }
    out.push_back(static_cast<uint8_t>(std::stoi(pair, nullptr, 16)));
  }
  return out;
}

int32_t ParseInt(const std::string& text, int32_t lo, int32_t hi, const char* what) {
  const bool digits = !text.empty() && text.size() <= 10 &&
                      text.find_first_not_of("0123456789", text[0] == '-' ? 1 : 0) == std::string::npos &&
                      text != "-";
  const long long v = digits ? std::stoll(text) : 0;
  if (!digits || v < lo || v > hi) {
    throw EUsage(std::string(what) + " must be a number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", not '" + text + "'");
  }
  return static_cast<int32_t>(v);
}

std::string TArgs::Take(const char* what) {
  if (Empty()) throw EUsage(std::string("missing ") + what);
  return words_[pos_++];
}

std::optional<std::string> TArgs::TakeOptional() {
  if (Empty()) return std::nullopt;
  return words_[pos_++];
}

std::optional<std::string> TArgs::TakeOption(const std::string& name) {
  for (size_t i = pos_; i < words_.size(); ++i) {
    if (words_[i] != name) continue;
    if (i + 1 >= words_.size()) throw EUsage(name + " needs a value");
    std::string value = words_[i + 1];
    words_.erase(words_.begin() + static_cast<long>(i), words_.begin() + static_cast<long>(i) + 2);
    return value;
  }
  return std::nullopt;
}

bool TArgs::TakeFlag(const std::string& name) {
  for (size_t i = pos_; i < words_.size(); ++i) {
    if (words_[i] == name) {
      words_.erase(words_.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

void TArgs::ExpectEnd() const {
  if (!Empty()) throw EUsage("unexpected '" + words_[pos_] + "'");
}

}  // namespace orvx::cli
