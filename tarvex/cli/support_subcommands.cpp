// support-bundle: one archive a technician sends in when a register
// misbehaves - the line recordings and logs of the last runs, the versions,
// the port settings and which ORVX_ overrides were set. Secrets stay out:
// recordings withhold them already, and overrides appear with *** for
// their values.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "platform/archive.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/host_paths.h"
#include "platform/line_recorder.h"
#include "platform/line_recording.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/data/version.h"

namespace orvx::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBundleFolder = "orvx-support";
constexpr const char* kRedactedValue = "***";
constexpr const char* kLibraryLog = "DEBUG.LOG";

// A staging directory that is removed with everything in it. It must be new:
// a directory someone else made under that name in the shared temporary
// folder is never written into.
class TStaging {
 public:
  TStaging() : dir_(fs::temp_directory_path() / ("orvx-bundle-" + std::to_string(TickUs()))) {
    if (!fs::create_directory(dir_)) throw std::runtime_error(dir_.string() + " exists already");
    fs::create_directory(dir_ / kBundleFolder);
  }
  ~TStaging() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  TStaging(const TStaging&) = delete;
  TStaging& operator=(const TStaging&) = delete;
  const fs::path& Base() const { return dir_; }
  fs::path Folder() const { return dir_ / kBundleFolder; }

 private:
  fs::path dir_;
};

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

bool IsRecording(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string first;
  std::getline(in, first);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  return first == kLineRecordingHeader;
}

// The recordings to bundle: those the program keeps, the file ORVX_RECORD
// names, and the files given. A given file that is no recording is refused,
// so nothing else - a configuration, a key - rides along by mistake.
std::vector<fs::path> Recordings(const std::vector<std::string>& given) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (const fs::path dir = RecordingDirectory(); !dir.empty()) {
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (entry.path().extension() == kRecordingExtension && IsRecording(entry.path()))
        out.push_back(entry.path());
    }
    std::ranges::sort(out);
  }
  if (const char* env = std::getenv(kRecordVariable); env != nullptr && *env != '\0' && IsRecording(env)) {
    out.emplace_back(env);
  }
  for (const auto& name : given) {
    if (!IsRecording(name)) throw EUsage("'" + name + "' is not a line recording");
    out.emplace_back(name);
  }
  // The same file named twice goes in once.
  std::set<fs::path> seen;
  std::erase_if(out, [&](const fs::path& p) { return !seen.insert(fs::weakly_canonical(p, ec)).second; });
  return out;
}

void CopyRecordings(const std::vector<fs::path>& files, const fs::path& target) {
  fs::create_directories(target);
  for (size_t i = 0; i < files.size(); ++i) {
    // Numbered in order: two runs may have used the same file name.
    const std::string number = std::to_string(i + 1);
    const std::string prefix = std::string(number.size() < 2 ? "0" : "") + number + "-";
    fs::copy_file(files[i], target / (prefix + files[i].filename().string()));
  }
}

std::string Versions() {
  return "tarvex-cli " + VersionText() + "\nonline " ORVX_VERSION "\n";
}

std::string PortSettings(const std::string& port) {
  return "port: " + port + "\ndevice: " + ResolvePortName(port) +
         "\nlink: 9600 bit/s, 8 data bits, no parity, 1 stop bit, no flow control\n";
}

std::string Overrides() {
  std::vector<std::string> names = EnvironmentNames("ORVX_");
  std::ranges::sort(names);
  std::string out;
  for (const auto& name : names) out += name + "=" + kRedactedValue + "\n";
  return out;
}

int RunSupportBundle(TArgs& args, const std::string& port) {
  const fs::path archive = args.Take("archive file (OUT)");
  std::vector<std::string> given;
  while (auto w = args.TakeOptional()) given.push_back(*w);
  const std::vector<fs::path> recordings = Recordings(given);

  const TStaging staging;
  const fs::path folder = staging.Folder();
  WriteText(folder / "versions.txt", Versions());
  WriteText(folder / "port.txt", PortSettings(port));
  WriteText(folder / "environment.txt", Overrides());
  CopyRecordings(recordings, folder / "recordings");
  int logs = 0;
  if (const fs::path dir = ProgramOutputDirectory(); !dir.empty() && fs::exists(dir / kLibraryLog)) {
    fs::create_directories(folder / "logs");
    fs::copy_file(dir / kLibraryLog, folder / "logs" / kLibraryLog);
    ++logs;
  }

  // Written beside the target first: a failed run leaves an earlier bundle alone.
  const fs::path partial = archive.string() + ".part";
  TOutcome out;
  const std::string error = WriteTarGz(partial, staging.Base(), kBundleFolder);
  std::error_code ec;
  if (error.empty()) fs::rename(partial, archive, ec);
  if (!error.empty() || ec) {
    fs::remove(partial, ec);
    out.result = 1;
    return ReportAs(out, false, error.empty() ? "cannot write " + archive.string() : error);
  }
  out.extra = {"recordings: " + std::to_string(recordings.size()), "logs: " + std::to_string(logs),
               "file: " + archive.string()};
  return ReportAs(out, true, "");
}

}  // namespace

void AppendSupportSubcommands(std::vector<TSubcommand>& table) {
  table.push_back({"support-bundle", "OUT [RECORDING...]",
                   "Writes OUT, a tar.gz for the service: the line recordings the program keeps, the one\n"
                   "ORVX_RECORD names and the RECORDINGs given, the library's DEBUG.LOG, the versions,\n"
                   "the port settings and the ORVX_ variables set (their values as ***). result: 0 written.",
                   RunSupportBundle});
}

}  // namespace orvx::cli
