// The catalogue exchange's text log: one line per send, resend, complete-
// looking answer and result, appended to the file the caller named. Login
// and password commands carry secrets; their payloads never reach the file.
// A log that cannot be written is skipped: it never fails the exchange.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace online {

// Whether the catalogue command `id` carries a password (in its request or
// its answer): service, clerk and owner logins, and the password settings.
bool IsSecretCommand(int32_t id);

class TCommandLog {
 public:
  static constexpr const char* kRedacted = "***";

  // A name that is empty once blanks are trimmed turns the log off.
  void SetFileName(const std::string& name);
  bool Enabled() const { return !FFileName.empty(); }

  // "Send:" and each byte of the frame as two hex digits and a blank; for a
  // secret command only the frame's head up to the code digits, then ***.
  void Send(std::span<const uint8_t> frame, bool secret);
  void Retry(int32_t n);
  // "Receive:", the answer's length in decimal, its bytes as they are (***
  // for a secret command).
  void Receive(std::span<const uint8_t> answer, bool secret);
  void Result(int32_t result);

 private:
  void Write(const std::string& line) const;

  std::string FFileName;  // trimmed, 8-bit host code page
};

}  // namespace online
