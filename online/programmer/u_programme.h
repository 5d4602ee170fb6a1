// Writes a new firmware image into the register: wakes its loader with
// bursts of a fixed byte, connects over the block transport, announces the
// download, sends the image page by page as acknowledged blocks and ends
// with the checksum of the whole image. Every step is reported through one
// event (message, status, block counter); nothing is raised to the caller.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "online/common/baud_rate.h"
#include "online/common/files.h"
#include "online/transports/lumo_ibus_comm.h"

namespace online {

enum TCommunicationMode { cmUDP, cmCOM };

// The argument of every report; one instance is reused.
struct TUProgrammeEventAge {
  std::string Message;
  int32_t Status = 0;  // 0 failure, 1 complete, 2 in progress
  int32_t TotalNo = 0;
  int32_t CurNo = 0;
};

class TUProgramme;
using TUProgrammeevent = std::function<void(TUProgramme& sender, const TUProgrammeEventAge& e)>;

// Fixed waits of a download. Tests shorten them where the real values would
// only slow them down.
struct TProgrammerTiming {
  TBlockBusTiming bus;
  int64_t answer_wait_ms = 3000;  // per block acknowledgement during a download
  int64_t page_pause_ms = 350;    // after the start blocks, before the first page
};

class TUProgramme {
 public:
  static constexpr size_t kPageSize = 256;
  static constexpr uint64_t kHeaderSize = 4096;  // not sent: the loader holds its own
  static constexpr uint16_t kFirstPageBlock = kHeaderSize / kPageSize;
  // Pages are numbered by their place in the file in a 16-bit block number.
  static constexpr uint64_t kMaxImageSize = (uint64_t{0xFFFF} + 1) * kPageSize;
  // A failed first page restarts the download from the wake-up at most this
  // often; the caller has no way to stop it.
  static constexpr int kMaxRestarts = 3;
  static constexpr int32_t kConnectionTestRetries = 3;
  static constexpr int32_t kConnectionTestWaitMs = 800;

  explicit TUProgramme(const TProgrammerTiming& timing = {},
                       orvx::TEventPump& pump = orvx::TEventPump::Default());

  // Published properties.
  TCommunicationMode ComMode = cmCOM;
  TBaudRate BaudRate = tbr9600;
  std::string CommName;
  int32_t Retrycount = 6;
  int32_t RetryInterval = 800;
  bool Active() const { return FActive; }
  std::filesystem::path FileName;
  TUProgrammeevent Onstatusevent;

  // Set to 0 by the caller before a download; read after it.
  int32_t SentBlocks = 0;
  int32_t TotalBlocks = 0;

  // Configures and opens the block transport (cmCOM); Active tells the outcome.
  void Open();
  void Close();
  // The download; ends with exactly one final report (Status 0 or 1). An
  // image file that is no whole number of pages, or holds no page beyond
  // its header, is reported "Not a valid file!" before anything is sent.
  void Run();
  // Whether the register accepts a strict connection; no disconnect follows.
  bool Test();

  TLumoIBusComm& Transport() { return FBus; }

 private:
  enum class TPages { kSent, kFirstFailed, kFailed };

  void Report(const std::string& message, int32_t total, int32_t status, int32_t current);
  bool OpenTransport();
  // Steps from the wake-up to the block before the pages; a failure is
  // reported and closes the transport.
  bool StartAttempt(uint16_t start_value, int32_t size);
  TPages SendPages(TSourceFile& image, int32_t total, int32_t& failed_page);

  TLumoIBusComm FBus;
  TProgrammerTiming FTiming;
  orvx::TEventPump& FPump;
  bool FActive = false;
  TUProgrammeEventAge FEvent;
};

}  // namespace online
