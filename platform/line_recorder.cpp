/*
 * Writes a line recording of one serial port. Start opens the file that ORVX_RECORD names, and
 * each burst sent or received, plus open, speed change and close, is appended as one timestamped
 * line and flushed at once. Bytes pass through TLineSecrets before they are written.
 * StartRecordingSession creates a fresh file in the recording directory, trims older recordings
 * and points ORVX_RECORD at the new file, so ports opened afterwards record into it.
 */
#include "platform/line_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/host_paths.h"
#include "platform/line_recording.h"

namespace orvx {
namespace {

// The file in append mode, with the header written when it was empty.
std::ofstream OpenRecording(const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::app);
  if (file && file.tellp() == 0) file << kLineRecordingHeader << '\n' << std::flush;
  return file;
}

// Leaves the newest `keep` recordings of `dir`; names sort by their time.
void PruneRecordings(const std::filesystem::path& dir, size_t keep) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // A directory that cannot be read yields no entries, so nothing is pruned.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() == kRecordingExtension) files.push_back(entry.path());
  }
  if (files.size() <= keep) return;
  std::ranges::sort(files);
  // Sorted ascending, the first size minus keep names go: 12 files kept at 9 removes the first 3.
  // Failed removals are ignored.
  for (size_t i = 0; i + keep < files.size(); ++i) std::filesystem::remove(files[i], ec);
}

}  // namespace

std::filesystem::path RecordingDirectory() {
  const std::filesystem::path base = ProgramOutputDirectory();
  return base.empty() ? base : base / "recordings";
}

std::string StartRecordingSession(const std::string& program) {
  const std::filesystem::path dir = RecordingDirectory();
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (dir.empty() || ec) return "cannot create the recording directory '" + dir.string() + "'";
  // One slot is taken by the new file.
  PruneRecordings(dir, kKeptRecordings - 1);
  const TCivilTime now = LocalNow();
  char stamp[32];
  // Zero-padded, fixed-width fields make names of one program sort by time.
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  const std::filesystem::path file = dir / (program + stamp + kRecordingExtension);
  // ORVX_RECORD is set only after the file was created with its header.
  if (std::string error = PrepareLineRecording(file.string()); !error.empty()) return error;
  SetEnvironmentValue(kRecordVariable, file.string());
  return "";
}

std::string PrepareLineRecording(const std::string& path) {
  if (path.empty()) return "no recording file given";
  return OpenRecording(path) ? "" : "cannot write the recording file '" + path + "'";
}

std::unique_ptr<TLineRecorder> TLineRecorder::Start(const std::string& device, int baud) {
  const char* path = std::getenv(kRecordVariable);
  if (path == nullptr || *path == '\0') return nullptr;
  std::ofstream file = OpenRecording(path);
  if (!file) return nullptr;
  // Plain new, as the constructor is private and make_unique cannot reach it.
  std::unique_ptr<TLineRecorder> recorder(new TLineRecorder(std::move(file)));
  recorder->baud_ = baud;
  // The open line records device and speed; baud_ is seeded so SpeedChanged logs only real
  // changes.
  recorder->Event("open " + device + " " + std::to_string(baud));
  return recorder;
}

TLineRecorder::~TLineRecorder() {
  Event("close");
}

void TLineRecorder::Sent(const uint8_t* bytes, size_t count) {
  Burst(TLineDirection::kToRegister, bytes, count);
}

void TLineRecorder::Received(const uint8_t* bytes, size_t count) {
  Burst(TLineDirection::kFromRegister, bytes, count);
}

void TLineRecorder::SpeedChanged(int baud) {
  // Repeating the current speed writes nothing.
  if (baud == baud_) return;
  baud_ = baud;
  Event("speed " + std::to_string(baud));
}

void TLineRecorder::Burst(TLineDirection direction, const uint8_t* bytes, size_t count) {
  // Empty bursts write no line.
  if (count == 0) return;
  TLineBurst burst{TickUs(), direction, {}, 0};
  burst.bytes.reserve(count);
  // Bytes reach the file only through the secrets filter, which fills burst.bytes.
  secrets_.Filter(direction, std::span(bytes, count), burst.bytes);
  // Flushed per line: a recording is most wanted when the program crashes.
  file_ << FormatLineBurst(burst) << '\n' << std::flush;
}

void TLineRecorder::Event(const std::string& text) {
  file_ << FormatLineEvent(TickUs(), text) << '\n' << std::flush;
}

}  // namespace orvx
