// Every outcome of the link and the command functions is one signed code:
// 0 success, > 0 the register's own error number, -1..-10 failures of the
// call or the line. This module puts a code into words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvx {

// Highest error number the register's table knows.
inline constexpr int32_t kLastRegisterError = 139;

// Message of `code` in UTF-8 (for code -1 it ends with LastErrorText).
std::string ResultText(int32_t code);

// Writes the message of `code` as NUL-terminated 8-bit text (Windows-1250)
// into `buf`, cut to fit `size` bytes. Always returns 0.
int32_t GetErrorText(int32_t code, char* buf, size_t size = 1024);

// Raised when the journal download fails; carries the result code.
class EFMZelto : public std::runtime_error {
 public:
  EFMZelto(const std::string& Msg, int32_t iErr) : std::runtime_error(Msg), FErr(iErr) {}
  int32_t Err() const { return FErr; }

 private:
  int32_t FErr;
};

}  // namespace orvx
