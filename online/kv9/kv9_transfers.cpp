// The Controller's bulk transfers: the fiscal-memory dump, departments and
// PLUs over the block transport, the register's state, and the fiscal-memory
// uploads and receipt readings over the STX/ETX link.
#include <algorithm>
#include <system_error>

#include "online/common/callback_slots.h"
#include "online/common/files.h"
#include "online/common/library_messages.h"
#include "online/kv9/kv9_control.h"
#include "online/kv9/table_files.h"
#include "platform/host_locale.h"
#include "platform/host_paths.h"

namespace online {
namespace {

// Name of the copy of the last PLU download's records, written into the program's output
// directory.
constexpr const char* kPluImageName = "plu.hex";
constexpr const char* kOpeningRequest = "QORA";
constexpr uint8_t kDisconnectValue = 0;

// Each step runs only when the previous one succeeded, so a failed create or write never reaches
// Commit.
bool SaveBytes(const std::filesystem::path& file_name, const std::vector<uint8_t>& bytes) {
  TTargetFile file;
  return file.Create(file_name) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

bool ReadWholeFile(const std::filesystem::path& file_name, std::string& text) {
  TSourceFile file;
  // A file over table_files::kMaxFileSize is refused before any byte is read, and a short read
  // counts as failure.
  if (!file.Open(file_name) || file.Size() > table_files::kMaxFileSize) return false;
  text.resize(static_cast<size_t>(file.Size()));
  return file.Read(text.data(), text.size()) == text.size();
}

}  // namespace

bool TKV9Control::ConnectBlockBus() {
  uint32_t code = 0;
  return BlockBus.Open() && ReadBlockAccessCode(code) && BlockBus.Connect(code, false);
}

void TKV9Control::EndBlockBus() {
  uint32_t code = 0;
  // The disconnect needs an open line and an access code. Close runs in any case, so every
  // transfer ending here leaves the transport closed.
  if (BlockBus.isActive() && ReadBlockAccessCode(code)) BlockBus.Disconnect(code, kDisconnectValue);
  BlockBus.Close();
}

bool TKV9Control::UploadDump(const std::filesystem::path& file_name) {
  BlockBus.DebugEnabled = true;
  if (!BlockBus.Open()) return false;
  // The dump is cleared once the transport is open, and pending events run before the access code
  // is read and the connect is attempted.
  Dump.clear();
  Dump.reserve(kDumpSize);
  FPump.ProcessPending(0);
  uint32_t code = 0;
  if (!ReadBlockAccessCode(code) || !BlockBus.Connect(code, false)) return false;
  for (uint16_t block = 0; block < 2; ++block) {
    BlockBus.Data.fill(0);
    if (!BlockBus.Query(kStatusQuery, block)) return false;
    Dump.insert(Dump.end(), BlockBus.Data.begin(), BlockBus.Data.end());
  }
  // Each memory block is requested by its index, low byte first, with the marker behind it: block
  // 300 sends 2C 01 20.
  for (int32_t i = 0; i < kDumpMemoryBlocks; ++i) {
    BlockBus.Data.fill(0);
    BlockBus.Data[0] = static_cast<uint8_t>(i & 0xFF);
    BlockBus.Data[1] = static_cast<uint8_t>(i >> 8);
    BlockBus.Data[2] = kMemoryQueryMarker;
    if (!BlockBus.Query(kMemoryQuery, kMemoryQueryBlock)) return false;
    Dump.insert(Dump.end(), BlockBus.Data.begin(), BlockBus.Data.end());
    // Progress counts 1..1028, and the pump runs after each block so the caller's events keep
    // flowing.
    ReportProgress(i + 1, kDumpMemoryBlocks);
    FPump.ProcessPending(0);
  }
  // The file is written only after the last block arrived, so any earlier return writes nothing.
  BlockBus.Disconnect(code, kDisconnectValue);
  // A dump that cannot be saved is no success.
  return SaveBytes(file_name, Dump);
}

bool TKV9Control::ReadDepartments(const std::filesystem::path& file_name) {
  bool ok = false;
  if (!ConnectBlockBus()) {
    ShowMessage(FMessages.ConnFail);
  } else {
    BlockBus.Data.fill(0);
    if (BlockBus.Query(kDepartmentQuery, 0)) {
      TTargetFile file;
      ok = file.Create(file_name);
      for (const auto& line :
           table_files::DepartmentLines(BlockBus.Data, orvx::HostLocale().DecimalSeparator)) {
        // Once ok is false, the remaining lines are skipped by short-circuit and Commit is not
        // attempted.
        ok = ok && file.WriteLine(line);
      }
      ok = ok && file.Commit();
    }
  }
  EndBlockBus();
  return ok;
}

bool TKV9Control::ReadTableRecords(const std::filesystem::path& file_name, uint8_t command,
                                   TBytes& records) const {
  std::string text;
  const char separator = orvx::HostLocale().DecimalSeparator;
  const bool read = ReadWholeFile(file_name, text);
  const bool converted =
      read && (command == kPluBlock ? table_files::PluRecords(text, separator, records)
                                    : table_files::DepartmentRecords(text, separator, records));
  if (command == kPluBlock) {
    // The records of the last PLU download are kept beside the program,
    // whatever came of the conversion.
    const auto directory = orvx::ProgramOutputDirectory();
    // The copy is written whether the conversion succeeded or not, and its own failure is ignored.
    // After a failed conversion the records are empty.
    if (!directory.empty()) SaveBytes(directory / kPluImageName, records);
  }
  // An empty table counts as failure, so a file without data lines sends nothing.
  return converted && !records.empty();
}

bool TKV9Control::DownloadTable(const std::filesystem::path& file_name, uint8_t command) {
  // Every failure after the connect attempt goes through here, so the transport is ended on each
  // path. A null message shows nothing.
  const auto fail = [&](const std::string* message) {
    if (message != nullptr) ShowMessage(*message);
    EndBlockBus();
    return false;
  };
  if (!ConnectBlockBus()) return fail(&FMessages.ConnFail);
  if (!BlockBus.GetStatus()) return fail(&FMessages.StatusFail);
  if (!BlockBus.ReportCleared()) return fail(&FMessages.ReportNotClear);
  TBytes records;
  // The file is read only after the register has answered and its report is cleared.
  if (!ReadTableRecords(file_name, command, records)) return fail(nullptr);
  const int32_t blocks =
      TLumoIBusComm::BlockCount(static_cast<int64_t>(records.size()), block_frame::kDataSize);
  for (int32_t i = 0; i < blocks; ++i) {
    const size_t at = static_cast<size_t>(i) * block_frame::kDataSize;
    // The last block takes what is left, with zeros behind it. For example, 300 bytes in 256-byte
    // blocks send 256, then 44 followed by 212 zeros.
    const size_t n = std::min(block_frame::kDataSize, records.size() - at);
    BlockBus.Data.fill(0);
    std::copy_n(records.begin() + static_cast<std::ptrdiff_t>(at), n, BlockBus.Data.begin());
    if (!BlockBus.SendBlock(command, static_cast<uint16_t>(i))) return fail(nullptr);
    ReportTransfer(blocks, i + 1, 1);
  }
  EndBlockBus();
  return true;
}

int32_t TKV9Control::ReadState() {
  int32_t state = 0;
  if (ConnectBlockBus() && BlockBus.GetStatus()) {
    // For example, flag 7 set and mode byte 2 give 3. A failed connect or status leaves 0.
    state = (BlockBus.Flag7() ? 1 : 0) | (BlockBus.ModeByte() == 2 ? 2 : 0);
  }
  EndBlockBus();
  return state;
}

bool TKV9Control::UploadFmData(const std::filesystem::path& file_name, const std::string& frame) {
  return FpLink.Open() && FpLink.SendRequest(file_name, frame, true);
}

bool TKV9Control::ReadReceipts(const std::filesystem::path& file_name, const std::string& selector) {
  std::error_code ec;
  // The old file is removed first. The error_code form means a missing file raises no exception.
  std::filesystem::remove(file_name, ec);
  if (!FpLink.Open() || !FpLink.SendRequest(file_name, TEthFpComm::BuildTextFrame(kOpeningRequest), true)) {
    return false;
  }
  // The pause lets the port's notifications run between the opening request and the selector's
  // request.
  Pause(FTiming.receipt_pause_ms);
  return FpLink.SendRequest(file_name, TEthFpComm::BuildTextFrame(selector), false);
}

}  // namespace online
