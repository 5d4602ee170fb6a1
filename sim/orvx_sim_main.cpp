// orvx-sim: a simulated ORVX register on a pseudo-terminal, for training,
// scripting and tests without hardware.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/simulated_register.h"

namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: orvx-sim [--model orv|default] [--last-update DDMMYYYY] [--loader-baud SPEED]\n"
               "                [--exec CMD ARGS...]\n"
               "\n"
               "Serves a simulated ORVX register on a pseudo-terminal and prints its path.\n"
               "  --model orv|default     register model (default: default)\n"
               "  --last-update DDMMYYYY  date the last-update query answers\n"
               "  --loader-baud SPEED     speed the firmware loader answers at after a wake-up:\n"
               "                          9600, 19200, 38400, 57600 or 115200 (default 9600)\n"
               "  --exec CMD ARGS...      run CMD with ORVX_COM1 set to the pseudo-terminal,\n"
               "                          then stop; the exit status is CMD's\n"
               "Without --exec it serves until interrupted.\n");
}

bool IsLoaderSpeed(const std::string& s) {
  for (const char* speed : {"9600", "19200", "38400", "57600", "115200"}) {
    if (s == speed) return true;
  }
  return false;
}

bool IsDate(const std::string& s) {
  return s.size() == 8 && s.find_first_not_of("0123456789") == std::string::npos;
}

int RunChild(const std::string& device, char** argv) {
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("orvx-sim: fork");
    return 1;
  }
  if (pid == 0) {
    setenv("ORVX_COM1", device.c_str(), 1);
    execvp(argv[0], argv);
    std::fprintf(stderr, "orvx-sim: cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  using orvx::sim::TModelKind;
  TModelKind kind = TModelKind::kDefault;
  std::string last_update;
  int loader_baud = 0;
  int exec_at = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else if (arg == "--model" && i + 1 < argc) {
      const std::string m = argv[++i];
      if (m != "orv" && m != "default") {
        Usage(stderr);
        return 2;
      }
      kind = m == "orv" ? TModelKind::kOrv : TModelKind::kDefault;
    } else if (arg == "--last-update" && i + 1 < argc && IsDate(argv[i + 1])) {
      last_update = argv[++i];
    } else if (arg == "--loader-baud" && i + 1 < argc && IsLoaderSpeed(argv[i + 1])) {
      loader_baud = std::atoi(argv[++i]);
    } else if (arg == "--exec" && i + 1 < argc) {
      exec_at = i + 1;
      break;
    } else {
      Usage(stderr);
      return 2;
    }
  }

  orvx::sim::TSimulatedRegister reg(kind);
  if (!last_update.empty()) reg.WithModel([&](auto& m) { m.State().last_update = last_update; });
  if (loader_baud != 0) reg.WithModel([&](auto& m) { m.State().loader.baud = loader_baud; });
  if (!reg.Start()) {
    std::fprintf(stderr, "orvx-sim: %s\n", reg.LastError().c_str());
    return 1;
  }
  std::printf("%s\n", reg.DevicePath().c_str());
  std::fflush(stdout);

  if (exec_at > 0) return RunChild(reg.DevicePath(), argv + exec_at);

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  while (!g_stop) pause();
  return 0;
}
