// The simulated register's state and its answers to the framed commands. The
// model knows nothing of frames or lines: it takes a command code and its
// data and returns what the register would answer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace orvx::sim {

enum class TModelKind { kDefault, kOrv };

// What the register answers to one request.
struct TAnswer {
  int error = 0;             // 0, or the error number of an 'E' answer
  bool end_of_data = false;  // an 'E' answer with error 0 carrying data
  std::string data;          // 8-bit answer data

  static TAnswer Ok(std::string d = {}) { return {0, false, std::move(d)}; }
  static TAnswer Error(int e) { return {e, false, {}}; }
  static TAnswer EndOfData(std::string d = {}) { return {0, true, std::move(d)}; }
};

// Error numbers the simulated register uses for its own refusals.
inline constexpr int kErrUnknownCommand = 1;  // "Nepovolená funkcia"
inline constexpr int kErrNoClerk = 4;         // "Neexistujúci pokladník"
inline constexpr int kErrBadPassword = 18;    // "Chybné heslo"
inline constexpr int kErrBadData = 32;        // "Chyba vložených dát"
inline constexpr int kErrServicePassword = 29;  // "Chyba hesla"

inline constexpr int kClerkCount = 4;

struct TRegisterState {
  TModelKind kind = TModelKind::kDefault;
  std::string service_password;
  std::string pmode_password;
  std::array<std::string, kClerkCount> clerk_passwords;
  std::string last_update = "01012026";  // ddmmyyyy
  bool service_mode = false;
  bool owner_mode = false;
  int clerk = 0;  // logged-in clerk, 0 for none
  int last_error = 0;  // error state until command 29 clears it
};

class TRegisterModel {
 public:
  using THandler = std::function<TAnswer(TRegisterModel&, const std::string& data)>;

  explicit TRegisterModel(TModelKind kind = TModelKind::kDefault);

  // Answers one command; unknown commands get error 1. A refused command
  // leaves its error number as the register's error state.
  TAnswer Execute(int cmd, const std::string& data);

  TRegisterState& State() { return state_; }
  const TRegisterState& State() const { return state_; }

  // Installs the handler of a command code (each command family registers
  // its own).
  void Handle(int cmd, THandler handler) { handlers_[cmd] = std::move(handler); }

 private:
  TRegisterState state_;
  std::map<int, THandler> handlers_;
};

// Registers logins (1, 51, 70), the last-update query (96) and the error
// clear (29).
void RegisterLoginCommands(TRegisterModel& model);

}  // namespace orvx::sim
