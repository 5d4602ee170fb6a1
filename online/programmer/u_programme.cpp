#include "online/programmer/u_programme.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace online {
namespace {

constexpr uint8_t kPagesFollow[] = {0x66, 0xFE};
constexpr uint64_t kStartValueFromEnd = 4;
constexpr size_t kSumChunk = 64 * 1024;

// The 16-bit sum of every byte of the image and the start value stored near
// its end; false when the file cannot be read whole.
bool ReadImageSums(TSourceFile& image, uint16_t& checksum, uint16_t& start_value) {
  std::vector<uint8_t> chunk(kSumChunk);
  uint16_t sum = 0;
  image.Seek(0);
  while (image.Remaining() > 0) {
    const size_t n = image.Read(chunk.data(), chunk.size());
    if (n == 0) return false;
    for (size_t i = 0; i < n; ++i) sum = static_cast<uint16_t>(sum + chunk[i]);
  }
  uint8_t value[2];
  if (!image.Seek(image.Size() - kStartValueFromEnd) || image.Read(value, sizeof value) != sizeof value) return false;
  checksum = sum;
  start_value = static_cast<uint16_t>(value[0] | value[1] << 8);
  return true;
}

}  // namespace

TUProgramme::TUProgramme(const TProgrammerTiming& timing, orvx::TEventPump& pump)
    : FBus(timing.bus, pump), FTiming(timing), FPump(pump) {}

void TUProgramme::Report(const std::string& message, int32_t total, int32_t status, int32_t current) {
  if (!Onstatusevent) return;
  FEvent.Message = message;
  FEvent.TotalNo = total;
  FEvent.Status = status;
  FEvent.CurNo = current;
  Onstatusevent(*this, FEvent);
}

bool TUProgramme::OpenTransport() {
  FBus.CommName = CommName;
  FBus.SetBaudRate(BaudRate);
  FBus.SetRetryCount(Retrycount);
  FBus.RetryInterval = RetryInterval;
  return FBus.Open();
}

void TUProgramme::Open() {
  FActive = ComMode == cmCOM && OpenTransport();
}

void TUProgramme::Close() {
  FActive = false;
  FBus.Close();
}

bool TUProgramme::StartAttempt(uint16_t start_value, int32_t size) {
  const auto fail = [&](const char* message) {
    FBus.Close();
    Report(message, size, 0, 0);
    return false;
  };
  FBus.RetryInterval = static_cast<int32_t>(FTiming.answer_wait_ms);
  if (!FBus.WakeUp()) return fail("Wake up fail");
  uint32_t code = 0;
  if (!ReadBlockAccessCode(code) || !FBus.Connect(code, true)) return fail("Connection fail");
  if (!FBus.StartDownload(start_value)) return fail("Connection fail");
  if (!FBus.Pulse()) return fail("Pulse fail");
  FBus.Data.fill(0);
  std::copy(std::begin(kPagesFollow), std::end(kPagesFollow), FBus.Data.begin());
  if (!FBus.SendBlock(TLumoIBusComm::kDownloadCommand, 0)) return fail("Download Program fail");
  return true;
}

TUProgramme::TPages TUProgramme::SendPages(TSourceFile& image, int32_t total, int32_t& failed_page) {
  for (int32_t i = 0; i < total; ++i) {
    // The caller's window repaints its progress between pages.
    FPump.ProcessPending(0);
    Report("Download Program... ", total, 2, i + 1);
    failed_page = i;
    // A file cut short meanwhile is no reason to start over.
    if (image.Read(FBus.Data.data(), kPageSize) != kPageSize) return TPages::kFailed;
    if (!FBus.SendBlock(TLumoIBusComm::kDownloadCommand, static_cast<uint16_t>(kFirstPageBlock + i))) {
      return i == 0 ? TPages::kFirstFailed : TPages::kFailed;
    }
    ++SentBlocks;
  }
  return TPages::kSent;
}

void TUProgramme::Run() {
  if (!FActive) {
    Report("Open " + CommName + "fail!", 0, 0, 0);
    return;
  }
  TSourceFile image;  // closed on every way out
  const bool opened = image.Open(FileName);
  const uint64_t size = opened ? image.Size() : 0;
  const auto reported_size = static_cast<int32_t>(std::min<uint64_t>(size, INT32_MAX));
  uint16_t checksum = 0, start_value = 0;
  // An image without a page would start a download and end it with nothing
  // written: the register must not be touched for it.
  if (!opened || size % kPageSize != 0 || size < kHeaderSize + kPageSize || size > kMaxImageSize ||
      !ReadImageSums(image, checksum, start_value)) {
    Report("Not a valid file!", reported_size, 0, 0);
    return;
  }
  const auto total = static_cast<int32_t>(size / kPageSize) - kFirstPageBlock;
  for (int restarts = 0;; ++restarts) {
    if (!StartAttempt(start_value, reported_size)) return;
    FBus.Pause(FTiming.page_pause_ms);
    image.Seek(kHeaderSize);
    TotalBlocks = total;
    SentBlocks = 0;
    int32_t failed_page = 0;
    const TPages pages = SendPages(image, total, failed_page);
    if (pages == TPages::kSent) break;
    FBus.Close();
    if (pages == TPages::kFailed || restarts == kMaxRestarts) {
      Report("Download Program fail", total, 0, failed_page + 1);
      return;
    }
    // The transport was closed to let the loader give up; it is opened again
    // for the new attempt.
    if (!OpenTransport()) {
      Report("Open " + CommName + "fail!", 0, 0, 0);
      return;
    }
  }
  const bool ended = FBus.EndDownload(checksum);
  FBus.Close();
  if (ended) {
    Report("Download Program complete", total, 1, total);
  } else {
    Report("Disconnect fail", total, 0, 0);
  }
}

bool TUProgramme::Test() {
  if (!FActive) return false;
  FBus.RetryInterval = kConnectionTestWaitMs;
  FBus.SetRetryCount(kConnectionTestRetries);
  uint32_t code = 0;
  if (ReadBlockAccessCode(code) && FBus.Connect(code, true)) return true;
  FBus.Close();
  return false;
}

}  // namespace online
