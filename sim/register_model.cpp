#include "sim/register_model.h"

#include "platform/settings.h"

namespace orvx::sim {

TRegisterModel::TRegisterModel(TModelKind kind) {
  state_.kind = kind;
  state_.service_password = settings::ServicePassword();
  state_.pmode_password = settings::PModePassword();
  state_.clerk_passwords.fill(settings::ClerkPassword());
  RegisterLoginCommands(*this);
}

TAnswer TRegisterModel::Execute(int cmd, const std::string& data) {
  const auto it = handlers_.find(cmd);
  TAnswer answer = it == handlers_.end() ? TAnswer::Error(kErrUnknownCommand) : it->second(*this, data);
  if (answer.error != 0) state_.last_error = answer.error;
  return answer;
}

namespace {

// Trailing padding does not count: the tools pad passwords to a fixed width.
std::string TrimRight(std::string s, char pad) {
  while (!s.empty() && s.back() == pad) s.pop_back();
  return s;
}

TAnswer ServiceLogin(TRegisterModel& m, const std::string& data) {
  auto& s = m.State();
  s.service_mode = data.size() == 8 && TrimRight(data, ' ') == TrimRight(s.service_password, ' ');
  return s.service_mode ? TAnswer::Ok() : TAnswer::Error(kErrServicePassword);
}

TAnswer OwnerLogin(TRegisterModel& m, const std::string& data) {
  auto& s = m.State();
  std::string expected = s.pmode_password;
  if (expected.size() < 4) expected.insert(0, 4 - expected.size(), '0');
  s.owner_mode = data == expected;
  return s.owner_mode ? TAnswer::Ok() : TAnswer::Error(kErrBadPassword);
}

TAnswer ClerkLogin(TRegisterModel& m, const std::string& data) {
  auto& s = m.State();
  if (data.size() != 4 || data[0] < '1' || data[0] > '0' + kClerkCount) return TAnswer::Error(kErrNoClerk);
  const int clerk = data[0] - '0';
  if (data.substr(1) != s.clerk_passwords[clerk - 1]) return TAnswer::Error(kErrBadPassword);
  s.clerk = clerk;
  return TAnswer::Ok();
}

}  // namespace

void RegisterLoginCommands(TRegisterModel& model) {
  model.Handle(1, ServiceLogin);
  model.Handle(51, OwnerLogin);
  model.Handle(70, ClerkLogin);
  model.Handle(96, [](TRegisterModel& m, const std::string&) { return TAnswer::Ok(m.State().last_update); });
  model.Handle(29, [](TRegisterModel& m, const std::string&) {
    m.State().last_error = 0;
    return TAnswer::Ok();
  });
}

}  // namespace orvx::sim
