#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/child_process.h"

extern char** environ;

namespace orvx {
namespace {

// This process's environment without the variables `additions` replaces,
// then the additions, as "name=value" texts.
std::vector<std::string> ChildEnvironment(const std::vector<TEnvironmentEntry>& additions) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& a : additions) replaced = replaced || a.name == name;
    if (!replaced) env.push_back(text);
  }
  for (const auto& a : additions) env.push_back(a.name + "=" + a.value);
  return env;
}

// The texts as the null-terminated array exec takes; they must outlive it.
std::vector<char*> ArgumentArray(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

int ExitStatus(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return kChildNotStarted;
}

}  // namespace

TChildExit RunChildProcess(const std::vector<std::string>& command,
                           const std::vector<TEnvironmentEntry>& additions) {
  if (command.empty()) return {kChildNotStarted, "no program to run"};
  std::vector<std::string> args = command;
  std::vector<std::string> env = ChildEnvironment(additions);
  std::vector<char*> argv = ArgumentArray(args);
  std::vector<char*> envp = ArgumentArray(env);
  pid_t pid = 0;
  // posix_spawnp reports a program that cannot be run here, not in the child.
  const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
  if (rc != 0) return {kChildNotStarted, "cannot run " + command[0] + ": " + std::strerror(rc)};
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {kChildNotStarted, std::string("waitpid: ") + std::strerror(errno)};
  }
  return {ExitStatus(status), {}};
}

}  // namespace orvx
