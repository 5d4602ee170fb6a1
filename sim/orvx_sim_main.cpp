// orvx-sim: a simulated ORVX register on a pseudo-terminal, for training,
// scripting and tests without hardware.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/host_paths.h"
#include "platform/stop_request.h"
#include "sim/line_replay.h"
#include "sim/simulated_register.h"

namespace {

using orvx::sim::TModelKind;
using orvx::sim::TRegisterState;

// Status for a malformed command line; failures to load or start return 1, and --help returns 0.
constexpr int kExitUsage = 2;

// Printed to stdout for --help and to stderr after a parse error.
void Usage(FILE* out) {
  std::fprintf(out,
               "usage: orvx-sim [--model orv|default] [--last-update DDMMYYYY] [--service-password P]\n"
               "                [--pmode-password P] [--clerk-password P] [--journal-open-code C]\n"
               "                [--journal-close-code C] [--block-access-code C] [--loader-baud SPEED]\n"
               "                [--replay FILE] [--exec CMD ARGS...]\n"
               "\n"
               "Serves a simulated ORVX register on a pseudo-terminal and prints its path.\n"
               "  --model orv|default       register model (default: default)\n"
               "  --last-update DDMMYYYY    date the last-update query answers\n"
               "  --service-password P      the register's service password (1-8 characters)\n"
               "  --pmode-password P        its P-mode (owner) password (1-4 characters)\n"
               "  --clerk-password P        the password of every clerk (3 characters)\n"
               "  --journal-open-code C     the code that opens the journal module (1-4 characters)\n"
               "  --journal-close-code C    the code that closes it (1-4 characters)\n"
               "  --block-access-code C     the block transport's access code (1-8 digits)\n"
               "  --loader-baud SPEED       speed the firmware loader answers at after a wake-up:\n"
               "                            9600, 19200, 38400, 57600 or 115200 (default 9600)\n"
               "  --replay FILE             play the register's side of a line recording in place\n"
               "                            of the model: each request must match the recorded\n"
               "                            one (the first difference is reported and ends the\n"
               "                            play), answers follow at the recorded pace\n"
               "  --exec CMD ARGS...        run CMD with ORVX_COM1 set to the pseudo-terminal,\n"
               "                            then stop; the exit status is CMD's\n"
               "The register's passwords and codes are its own: the tools' ORVX_ settings do\n"
               "not change them. Without --exec it serves until interrupted.\n");
}

// The value must match one of the five speeds exactly, so "09600" is refused; a match also
// guarantees that std::stoi in --loader-baud succeeds.
bool IsLoaderSpeed(const std::string& s) {
  for (const char* speed : {"9600", "19200", "38400", "57600", "115200"}) {
    if (s == speed) return true;
  }
  return false;
}

// Requires a non-empty string of digits only, with no length limit, so callers add their own.
bool IsNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// Only the length and the digits are checked; the day and the month are not.
bool IsDate(const std::string& s) { return s.size() == 8 && IsNumber(s); }

// Bounds on the length in chars are inclusive, so LengthWithin<3, 3> requires exactly three.
template <size_t Min, size_t Max>
bool LengthWithin(const std::string& s) {
  return s.size() >= Min && s.size() <= Max;
}

// An option that sets one text of the register's state, with the check of
// what its field takes.
struct TStateOption {
  // The option as it is written on the command line.
  const char* name;
  // A false result makes the whole command line malformed.
  bool (*valid)(const std::string& value);
  // Writes the value into the model's state; this runs only after the model exists.
  void (*apply)(TRegisterState& s, const std::string& value);
};

// FindStateOption scans this table, so a new state option needs an entry here and a line in the
// usage text.
const TStateOption kStateOptions[] = {
    {"--last-update", IsDate, [](TRegisterState& s, const std::string& v) { s.last_update = v; }},
    {"--service-password", LengthWithin<1, 8>,
     [](TRegisterState& s, const std::string& v) { s.service_password = v; }},
    {"--pmode-password", LengthWithin<1, 4>,
     [](TRegisterState& s, const std::string& v) { s.pmode_password = v; }},
    {"--clerk-password", LengthWithin<3, 3>,
     [](TRegisterState& s, const std::string& v) { s.clerk_passwords.fill(v); }},
    {"--journal-open-code", LengthWithin<1, 4>,
     [](TRegisterState& s, const std::string& v) { s.journal_open_code = v; }},
    {"--journal-close-code", LengthWithin<1, 4>,
     [](TRegisterState& s, const std::string& v) { s.journal_close_code = v; }},
    {"--block-access-code", [](const std::string& v) { return LengthWithin<1, 8>(v) && IsNumber(v); },
     [](TRegisterState& s, const std::string& v) { s.block_access_code = v; }},
    {"--loader-baud", IsLoaderSpeed, [](TRegisterState& s, const std::string& v) { s.loader.baud = std::stoi(v); }},
};

struct TOptions {
  // Set by --help or -h, which ends parsing at once, so arguments after it are not checked.
  bool help = false;
  TModelKind kind = TModelKind::kDefault;
  // Checked values are kept in command-line order and applied later. An option given twice is
  // applied twice, so the last value wins.
  std::vector<std::pair<const TStateOption*, std::string>> state;
  std::string replay;              // the recording of --replay, empty without it
  std::vector<std::string> exec;  // the command of --exec, empty without it
};

// A linear search by exact name; it returns nullptr for any name not in the table.
const TStateOption* FindStateOption(const std::string& name) {
  for (const auto& o : kStateOptions) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

// False on a malformed command line.
bool ParseOptions(int argc, char** argv, TOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every option except --help takes a value, so a valued option given as the last argument
    // falls through to the final else and the line is malformed.
    const bool has_value = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    } else if (arg == "--model" && has_value) {
      const std::string m = argv[++i];
      if (m != "orv" && m != "default") return false;
      options.kind = m == "orv" ? TModelKind::kOrv : TModelKind::kDefault;
    } else if (const TStateOption* o = FindStateOption(arg); o != nullptr && has_value) {
      const std::string value = argv[++i];
      if (!o->valid(value)) return false;
      options.state.emplace_back(o, value);
    } else if (arg == "--replay" && has_value) {
      options.replay = argv[++i];
    } else if (arg == "--exec" && has_value) {
      // Everything after --exec, options included, becomes the command and its arguments, so
      // --exec must come last.
      options.exec.assign(argv + i + 1, argv + argc);
      return true;
    } else {
      return false;
    }
  }
  return true;
}

// Prints the line's device, then runs the --exec command or waits to be
// stopped; the exit status is the command's.
int Serve(const std::string& device, const std::vector<std::string>& exec) {
  // The device path is flushed at once so that a script reading stdout receives it before the
  // simulator blocks.
  std::printf("%s\n", device.c_str());
  std::fflush(stdout);
  if (!exec.empty()) {
    // The child runs with ComPortVariable(1) set to the device. Its status is returned even when
    // child.error is reported.
    const orvx::TChildExit child = orvx::RunChildProcess(exec, {{orvx::ComPortVariable(1), device}});
    if (!child.error.empty()) std::fprintf(stderr, "orvx-sim: %s\n", child.error.c_str());
    return child.status;
  }
  // Without --exec, this blocks until a stop is requested and then returns 0.
  orvx::WaitForStopRequest();
  return 0;
}

int Replay(const TOptions& options) {
  std::vector<orvx::TLineBurst> bursts;
  std::string error;
  if (!orvx::sim::TLineReplay::Load(options.replay, bursts, error)) {
    std::fprintf(stderr, "orvx-sim: %s\n", error.c_str());
    return 1;
  }
  // Reports go to stderr with a "replay:" prefix; they are issued from the replay's own thread.
  orvx::sim::TLineReplay replay(std::move(bursts), [](const std::string& text) {
    std::fprintf(stderr, "orvx-sim: replay: %s\n", text.c_str());
  });
  if (!replay.Start()) {
    std::fprintf(stderr, "orvx-sim: %s\n", replay.LastError().c_str());
    return 1;
  }
  // replay lives until Serve returns; its destructor then stops the thread and closes the line.
  return Serve(replay.DevicePath(), options.exec);
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  // A malformed line prints the usage to stderr and exits with kExitUsage.
  if (!ParseOptions(argc, argv, options)) {
    Usage(stderr);
    return kExitUsage;
  }
  if (options.help) {
    Usage(stdout);
    return 0;
  }
  // With --replay no model is built, so --model is ignored and the state options are checked but
  // have no effect.
  if (!options.replay.empty()) return Replay(options);

  orvx::sim::TSimulatedRegister reg(options.kind);
  // The state options are applied in command-line order inside WithModel, before Start opens the
  // line.
  reg.WithModel([&](orvx::sim::TRegisterModel& m) {
    for (const auto& [option, value] : options.state) option->apply(m.State(), value);
  });
  if (!reg.Start()) {
    std::fprintf(stderr, "orvx-sim: %s\n", reg.LastError().c_str());
    return 1;
  }
  // As with the replay, the device path is printed and the --exec command or a stop request
  // decides when the register goes away.
  return Serve(reg.DevicePath(), options.exec);
}
