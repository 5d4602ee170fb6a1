// The library's single global object: it owns every converter, transport
// and port the exports work on, for the whole life of the library. It runs
// any catalogue command over its own port (frame, resends, the command log)
// and the bulk transfers over the block transport and the STX/ETX link.
// Everything runs on the caller's thread; received bytes are handled while
// an operation waits on the event pump.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "online/fmdata/convert_fm_db.h"
#include "online/journal/ecc_control.h"
#include "online/kv9/command_log.h"
#include "online/programmer/u_programme.h"
#include "online/transports/eth_fp_comm.h"
#include "online/transports/lumo_ibus_comm.h"
#include "online/transports/serial_channel.h"
#include "platform/event_pump.h"

namespace online {

// The three messages of the department and PLU transfers (language.lng).
struct TTransferMessages {
  std::string ConnFail = "Connection Fail!";
  std::string ReportNotClear = "ECR report don't clear!";
  std::string StatusFail = "Upload ECR status Fail!";
};

// Fixed waits. Tests shorten them where the real values would only slow them down.
struct TKV9Timing {
  int64_t close_pause_ms = 500;      // after Close, before anyone opens the port again
  int64_t receipt_pause_ms = 100;    // between a receipt reading's two requests
  int32_t text_link_wait_ms = 5000;  // the STX/ETX link's wait for each frame of an upload
  TBlockBusTiming bus;               // of BlockBus
  TProgrammerTiming programmer;      // of the Programmer and its transport
};

class TKV9Control {
 public:
  using TBytes = std::vector<uint8_t>;

  // Catalogue Ids whose answers are handled apart: any byte answers
  // Recovery; the generic PLU block's answer is kept as received; the journal
  // block's answer is marked with a C0 behind it in the caller's buffer.
  static constexpr int32_t kRecoveryId = 20;
  static constexpr int32_t kPluBlockId = 93;
  static constexpr int32_t kJournalBlockId = 97;
  // The fiscal-memory dump: two status blocks, then the memory blocks.
  static constexpr int32_t kDumpMemoryBlocks = 1028;
  static constexpr size_t kDumpSize = (2 + kDumpMemoryBlocks) * block_frame::kDataSize;
  // Block transport commands of the transfers.
  static constexpr uint8_t kStatusQuery = 0x00;
  static constexpr uint8_t kDepartmentQuery = 10;
  static constexpr uint8_t kDepartmentBlock = 12;
  static constexpr uint8_t kPluBlock = 13;
  static constexpr uint8_t kMemoryQuery = TLumoIBusComm::kConnectionCommand;
  static constexpr uint16_t kMemoryQueryBlock = 0x10;
  static constexpr uint8_t kMemoryQueryMarker = 0x20;

  // `host_directory` holds fm.lng; the Converter reads it now.
  explicit TKV9Control(const std::filesystem::path& host_directory, TTransferMessages messages = {},
                       const TKV9Timing& timing = {}, orvx::TEventPump& pump = orvx::TEventPump::Default());
  // Closes every port (without Close's pause: nobody opens one after us).
  ~TKV9Control();
  TKV9Control(const TKV9Control&) = delete;
  TKV9Control& operator=(const TKV9Control&) = delete;

  // --- state of the catalogue exchange ---
  uint8_t CurCmd = 0;  // catalogue Id being executed, low 8 bits
  uint8_t Seq = 0;     // sequence number of the last request, 1..99
  bool Answered = false;
  bool Active = false;  // the Controller's own port is open
  TBytes RawAnswer;     // bytes received since the last request (the newest kRawWindow)
  TBytes Answer;        // data of the last answer; empty unless the exchange gave 1

  // --- configuration (__Config), used at the next Open and every transfer ---
  std::string CommName = "COM1";
  int32_t BaudRate = 0;  // bit/s; never defaulted
  int32_t Timeout = 3000;
  int32_t Retries = 2;

  // --- owned components ---
  TConvertFMDb Converter;
  TBytes Dump;  // the fiscal-memory dump being uploaded
  TLumoIBusComm BlockBus;
  TECCControl Ecc;
  TEthFpComm FpLink;
  TSerialChannel Port;
  TUProgramme Programmer;

  const TKV9Timing& Timing() const { return FTiming; }
  // Where the block check of a signed dump leaves its blocks.
  std::filesystem::path BlockFileName() const;
  // An empty or blank name turns the command log off.
  void SetLogFileName(const std::string& name) { FLog.SetFileName(name); }
  // Lets the port's notifications run for `ms`.
  void Pause(int64_t ms);

  // --- the catalogue exchange ---

  // Opens the Controller's port at BaudRate and sets Active; a failure leaves
  // Active false and is not reported. An open port stays open (a new name
  // applies after Close) and takes the speed at once.
  void Open();
  // Closes every port of the library, clears Active, then pauses.
  void Close();
  // Runs catalogue command `id` with `data`: 1 a complete answer arrived
  // (Answer holds it), -1 none after the first send and Retries resends, -2
  // not Active, an Id the catalogue does not have, data longer than
  // kv9_frame::kMaxRequestData, or the port refused the request.
  int32_t Execute(int32_t id, std::span<const uint8_t> data);
  // One request (code digits and data) with its resends; results as Execute.
  int32_t Exchange(std::span<const uint8_t> payload);

  // --- bulk transfers; each opens its transport, none closes it ---

  // Two status blocks and the memory blocks into FileName (replaced only
  // when all came); progress (block, 1028) after each memory block.
  bool UploadDump(const std::filesystem::path& file_name);
  // The departments into FileName as text lines.
  bool ReadDepartments(const std::filesystem::path& file_name);
  // A department (kDepartmentBlock) or PLU (kPluBlock) text file to the
  // register, block by block; progress (blocks, block, 1) after each.
  bool DownloadTable(const std::filesystem::path& file_name, uint8_t command);
  // Bit 0: status byte 7 is 0x35; bit 1: the mode byte is 2. 0 when the
  // register cannot be reached.
  int32_t ReadState();
  // A fiscal-memory upload request (a text frame) over the STX/ETX link.
  bool UploadFmData(const std::filesystem::path& file_name, const std::string& frame);
  // The opening request, then the selector's receipts, into FileName.
  bool ReadReceipts(const std::filesystem::path& file_name, const std::string& selector);

 private:
  void OnSerialData(const uint8_t* data, size_t count);
  bool CheckAnswer();
  void ClosePorts();
  // Opens BlockBus and connects; false when either fails.
  bool ConnectBlockBus();
  // The end of connection (when the line is open) and the close.
  void EndBlockBus();
  bool ReadTableRecords(const std::filesystem::path& file_name, uint8_t command, TBytes& records) const;

  std::filesystem::path FHostDirectory;
  TTransferMessages FMessages;
  TKV9Timing FTiming;
  orvx::TEventPump& FPump;
  TCommandLog FLog;
};

}  // namespace online
