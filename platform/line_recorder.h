// Records what passes on one open serial port into the file that
// ORVX_RECORD names, in the line-recording format, with its secrets
// withheld. The serial port starts one on every open, so every user of the
// port - the program's link, the library, the command-line tool - records
// the same way; they choose recording by setting ORVX_RECORD, which the
// library loaded into the same process sees as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/line_secrets.h"

namespace orvx {

// The environment variable that names the recording file.
inline constexpr const char* kRecordVariable = "ORVX_RECORD";

// Where the desktop program keeps its recordings, and the support bundle
// looks for them: "recordings" in the program's output directory. Empty
// when there is none.
std::filesystem::path RecordingDirectory();
// Recordings kept there; starting another removes the oldest beyond these.
inline constexpr size_t kKeptRecordings = 10;
inline constexpr const char* kRecordingExtension = ".rec";

// Starts recording into a new file of the recording directory, named after
// `program` and the local time, and points ORVX_RECORD at it. "", else why
// it could not.
std::string StartRecordingSession(const std::string& program);

// Opens (creating it when missing) the recording file `path` for appending
// and writes the format's header when it is new. "" when it can be written,
// else why not - for the front ends, which check a file before recording.
std::string PrepareLineRecording(const std::string& path);

class TLineRecorder {
 public:
  // A recorder for the port just opened on `device`, or null when ORVX_RECORD
  // is unset or empty, or its file cannot be opened (recording is never a
  // reason for a port to fail).
  static std::unique_ptr<TLineRecorder> Start(const std::string& device, int baud);
  ~TLineRecorder();
  TLineRecorder(const TLineRecorder&) = delete;
  TLineRecorder& operator=(const TLineRecorder&) = delete;

  void Sent(const uint8_t* bytes, size_t count);
  void Received(const uint8_t* bytes, size_t count);
  void SpeedChanged(int baud);

 private:
  explicit TLineRecorder(std::ofstream file) : file_(std::move(file)) {}
  void Burst(TLineDirection direction, const uint8_t* bytes, size_t count);
  void Event(const std::string& text);

  std::ofstream file_;
  TLineSecrets secrets_;
  int baud_ = 0;
};

}  // namespace orvx
