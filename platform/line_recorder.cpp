#include "platform/line_recorder.h"

#include <cstdlib>
#include <span>

#include "platform/clock.h"
#include "platform/line_recording.h"

namespace orvx {
namespace {

// The file in append mode, with the header written when it was empty.
std::ofstream OpenRecording(const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::app);
  if (file && file.tellp() == 0) file << kLineRecordingHeader << '\n' << std::flush;
  return file;
}

}  // namespace

std::string PrepareLineRecording(const std::string& path) {
  if (path.empty()) return "no recording file given";
  return OpenRecording(path) ? "" : "cannot write the recording file '" + path + "'";
}

std::unique_ptr<TLineRecorder> TLineRecorder::Start(const std::string& device, int baud) {
  const char* path = std::getenv(kRecordVariable);
  if (path == nullptr || *path == '\0') return nullptr;
  std::ofstream file = OpenRecording(path);
  if (!file) return nullptr;
  std::unique_ptr<TLineRecorder> recorder(new TLineRecorder(std::move(file)));
  recorder->baud_ = baud;
  recorder->Event("open " + device + " " + std::to_string(baud));
  return recorder;
}

TLineRecorder::~TLineRecorder() { Event("close"); }

void TLineRecorder::Sent(const uint8_t* bytes, size_t count) { Burst(TLineDirection::kToRegister, bytes, count); }

void TLineRecorder::Received(const uint8_t* bytes, size_t count) {
  Burst(TLineDirection::kFromRegister, bytes, count);
}

void TLineRecorder::SpeedChanged(int baud) {
  if (baud == baud_) return;
  baud_ = baud;
  Event("speed " + std::to_string(baud));
}

void TLineRecorder::Burst(TLineDirection direction, const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  TLineBurst burst{TickUs(), direction, {}};
  burst.bytes.reserve(count);
  secrets_.Filter(direction, std::span(bytes, count), burst.bytes);
  // Flushed per line: a recording is most wanted when the program crashes.
  file_ << FormatLineBurst(burst) << '\n' << std::flush;
}

void TLineRecorder::Event(const std::string& text) { file_ << FormatLineEvent(TickUs(), text) << '\n' << std::flush; }

}  // namespace orvx
