/*
 * Runs each export's body on a Controller passed in: it checks the precondition, moves the
 * arguments into the Controller or one of its components, and runs one operation. Transfers go
 * through HandOver. It closes the Controller's port, runs the operation on another transport
 * (block bus, text link or programmer) set up from the Controller's CommName and BaudRate, then
 * closes that transport and reopens the port. Any exception becomes the failure value the caller
 * gave. Callbacks are stored in the shared CallbackSlots before the operation starts, so code that
 * reports during the operation reaches them. Range texts are cut to fixed-width fields and
 * assembled into request or selector strings.
 */
#include "online/api/exports.h"

#include <cstring>
#include <optional>

#include "online/common/callback_slots.h"
#include "online/common/files.h"
#include "online/kv9/kv9_frame.h"

namespace online::api {
namespace {

// The speed a transport takes unless the operation names its own.
enum class TSpeed { kConfigured, kFastest };

// A date field takes 6 characters and a Z count 4; shorter text fails in FieldOf before anything
// is sent.
constexpr size_t kDateField = 6;
constexpr size_t kZField = 4;
// LeftPadded pads receipt From and To to this width; longer text is kept whole.
constexpr size_t kReceiptField = 8;
// Every ConfigureProgrammer call sets the programmer's RetryInterval and Retrycount to these fixed
// values.
constexpr int32_t kProgrammerWaitMs = 500;
constexpr int32_t kProgrammerRetries = 5;

// Null reads as empty, which is how every export accepts null text arguments.
std::string Text(const char* text) {
  return text != nullptr ? text : "";
}
// Null gives an empty path; other text is turned into a path through PathFromAnsi.
std::filesystem::path PathArg(const char* text) {
  return PathFromAnsi(Text(text));
}

// __Config's bit/s as a transport's speed index; other speeds leave the
// index the transport had.
std::optional<TBaudRate> SpeedIndex(const TKV9Control& c, TSpeed speed) {
  // kFastest ignores the configured rate and always gives index tbr115200.
  if (speed == TSpeed::kFastest) return tbr115200;
  // Linear search of kBaudRateSpeeds for the configured bit/s: BaudRate 38400 gives index 2
  // (tbr38400); 12345 matches nothing and gives nullopt, and the caller then leaves the
  // transport's speed as it was.
  for (int i = 0; i < kBaudRateCount; ++i) {
    if (kBaudRateSpeeds[i] == c.BaudRate) return static_cast<TBaudRate>(i);
  }
  return std::nullopt;
}

// Serves any transport that has CommName and SetBaudRate; here that is the block bus and the text
// link.
template <typename Transport>
void Configure(TKV9Control& c, Transport& transport, TSpeed speed) {
  transport.CommName = c.CommName;
  if (const auto index = SpeedIndex(c, speed)) transport.SetBaudRate(*index);
}

void ConfigureTextLink(TKV9Control& c) {
  Configure(c, c.FpLink, TSpeed::kConfigured);
  // The text link's retry interval comes from the Controller's timing, not from the fixed
  // programmer wait.
  c.FpLink.RetryInterval = c.Timing().text_link_wait_ms;
}

void ConfigureProgrammer(TKV9Control& c, TSpeed speed) {
  // The programmer takes its speed as the BaudRate field instead of through SetBaudRate, so it is
  // set here rather than through Configure.
  c.Programmer.CommName = c.CommName;
  if (const auto index = SpeedIndex(c, speed)) c.Programmer.BaudRate = *index;
  c.Programmer.ComMode = cmCOM;
  c.Programmer.RetryInterval = kProgrammerWaitMs;
  c.Programmer.Retrycount = kProgrammerRetries;
}

// The serial line goes from the Controller's port to a transport for
// `operation` and comes back whatever happened: the transport is closed and
// the Controller's port opened again, also when it was not open before.
template <typename R, typename Operation, typename CloseTransport>
R HandOver(TKV9Control& c, R failure, Operation&& operation, CloseTransport&& close_transport) {
  // Closing first frees the serial line for the transport the operation opens.
  c.Close();
  // Starts as failure so that an operation that throws still returns the failure value.
  R result = failure;
  try {
    result = operation();
  } catch (...) {
    result = failure;
  }
  // An exception while closing the transport is dropped so the port is still reopened below.
  try {
    close_transport();
  } catch (...) {
  }
  c.Open();
  return result;
}

template <typename R, typename Operation>
R OnBlockBus(TKV9Control& c, TSpeed speed, R failure, Operation&& operation) {
  return HandOver(
      c, failure,
      [&] {
        // Configured inside the operation, so the block bus is set up only after the port has been
        // closed.
        Configure(c, c.BlockBus, speed);
        return operation();
      },
      [&] { c.BlockBus.Close(); });
}

template <typename Operation>
bool OnTextLink(TKV9Control& c, TProgressProc progress, Operation&& operation) {
  return HandOver(
      c, false,
      [&] {
        // Stored before configuring, so progress reported at any point of the operation reaches
        // this caller.
        CallbackSlots().Progress = progress;
        ConfigureTextLink(c);
        return operation();
      },
      [&] { c.FpLink.Close(); });
}

// The first `n` characters of `text`; false when it is shorter.
bool FieldOf(const char* text, size_t n, std::string& field) {
  // Null or short text returns false: "2401" with n 6 fails, while "24013199" with n 6 gives
  // "240131".
  field = Text(text);
  if (field.size() < n) return false;
  field.resize(n);
  return true;
}

// The request is wrapped in a text frame and sent over the text link; the callers check Active
// first.
bool UploadFmRange(TKV9Control& c, const char* file_name, const std::string& request,
                   TProgressProc progress) {
  return OnTextLink(c, progress,
                    [&] { return c.UploadFmData(PathArg(file_name), TEthFpComm::BuildTextFrame(request)); });
}

bool ReadReceipts(TKV9Control& c, const char* file_name, const std::string& selector,
                  TProgressProc progress) {
  // Checked before the hand-over, so an inactive port starts no transfer and is not reopened.
  if (!c.Active) return false;
  return OnTextLink(c, progress, [&] { return c.ReadReceipts(PathArg(file_name), selector); });
}

std::string LeftPadded(const char* text) {
  std::string s = Text(text);
  // Zeros go in front up to 8 characters, so "123" becomes "00000123"; text of 8 or more
  // characters is returned unchanged.
  if (s.size() < kReceiptField) s.insert(0, kReceiptField - s.size(), '0');
  return s;
}

}  // namespace

// --- configuration and the Controller's port ---

void Config(TKV9Control& c, int32_t timeout, int32_t retries, int32_t baud_rate, const char* comm_name) {
  // Only stored; each transfer's Configure or ConfigureProgrammer reads CommName and BaudRate
  // again.
  c.Timeout = timeout;
  c.Retries = retries;
  c.BaudRate = baud_rate;
  c.CommName = Text(comm_name);
}

void Open(TKV9Control& c) {
  c.Open();
}
void Close(TKV9Control& c) {
  c.Close();
}
bool Active(const TKV9Control& c) {
  return c.Active;
}
void Setlogfilename(TKV9Control& c, const char* file_name) {
  c.SetLogFileName(Text(file_name));
}

int32_t Execute(TKV9Control& c, int32_t id, int32_t data_len, const uint8_t* data, uint8_t* out) {
  // A null pointer or a length of zero or less gives an empty span, so no bytes are read from
  // data.
  const size_t n = data != nullptr && data_len > 0 ? static_cast<size_t>(data_len) : 0;
  const int32_t result = c.Execute(id, std::span<const uint8_t>(data, n));
  // out is left untouched when it is null or when the command left no answer.
  if (out != nullptr && !c.Answer.empty()) {
    std::memcpy(out, c.Answer.data(), c.Answer.size());
    // Only for the journal block a kv9_frame::kEnd byte goes right after the answer, so out needs
    // one byte more than the answer.
    if (id == TKV9Control::kJournalBlockId) out[c.Answer.size()] = kv9_frame::kEnd;
  }
  return result;
}

// --- transfers that need the port open ---

bool UploadFmAllData(TKV9Control& c, const char* file_name, TProgressProc progress) {
  if (!c.Active) return false;
  // The dump runs at the configured speed, not the fastest one.
  return OnBlockBus(c, TSpeed::kConfigured, false, [&] {
    CallbackSlots().Progress = progress;
    return c.UploadDump(PathArg(file_name));
  });
}

bool UploadFmDataByDate(TKV9Control& c, const char* file_name, const char* from, const char* to,
                        TProgressProc progress) {
  std::string first, last;
  if (!c.Active || !FieldOf(from, kDateField, first) || !FieldOf(to, kDateField, last)) return false;
  // The request is "F" followed by both 6-character dates: from "240101" and to "240131" give
  // "F240101240131".
  return UploadFmRange(c, file_name, "F" + first + last, progress);
}

bool UploadFmDataByZCount(TKV9Control& c, const char* file_name, const char* from, const char* to,
                          TProgressProc progress) {
  std::string first, last;
  if (!c.Active || !FieldOf(from, kZField, first) || !FieldOf(to, kZField, last)) return false;
  // Each 4-character Z count gets "00" in front: from "0012" and to "0020" give "Z000012000020".
  return UploadFmRange(c, file_name, "Z00" + first + "00" + last, progress);
}

bool ReadRcptbyNO(TKV9Control& c, const char* from, const char* to, const char* file_name,
                  TProgressProc progress) {
  return ReadReceipts(c, file_name, ReceiptSelector('R', from, to), progress);
}

bool ReadRcptbyZDate(TKV9Control& c, const char* from, const char* to, const char* file_name,
                     TProgressProc progress) {
  return ReadReceipts(c, file_name, ReceiptSelector('A', from, to), progress);
}

bool ReadRcptbyNOEx(TKV9Control& c, const char* from, const char* to, const char* file_name,
                    TProgressProc progress, int32_t number) {
  // The Ex forms append the number in decimal: kind 'S', from "1", to "25" and number 3 give
  // "S00000001000000253".
  return ReadReceipts(c, file_name, ReceiptSelector('S', from, to, &number), progress);
}

bool ReadRcptbyZDateEx(TKV9Control& c, const char* from, const char* to, const char* file_name,
                       TProgressProc progress, int32_t number) {
  return ReadReceipts(c, file_name, ReceiptSelector('D', from, to, &number), progress);
}

bool ReadRcptbyAllDate(TKV9Control& c, const char* file_name, TProgressProc progress) {
  // The selector is the fixed text "ERASE" with no padding; the Active check in ReadReceipts still
  // applies.
  return ReadReceipts(c, file_name, "ERASE", progress);
}

int32_t GetECRState(TKV9Control& c) {
  // -1 means an inactive port, while a failing or throwing read returns 0 through OnBlockBus, so
  // the two cases stay apart.
  if (!c.Active) return -1;
  // Runs at tbr115200 whatever __Config set.
  return OnBlockBus(c, TSpeed::kFastest, 0, [&] { return c.ReadState(); });
}

bool Testcommunication(TKV9Control& c) {
  if (!c.Active) return false;
  return HandOver(
      c, false,
      [&] {
        // Uses the configured speed, unlike DownLoadProgram, which uses the fastest.
        ConfigureProgrammer(c, TSpeed::kConfigured);
        c.Programmer.Open();
        return c.Programmer.Test();
      },
      [&] { c.Programmer.Close(); });
}

// --- transfers that run whether or not the port was open ---

int32_t UploadDepartment(TKV9Control& c, const char* file_name) {
  // Has no Active check, so it also runs when the port was closed; true maps to 0 and false to -1.
  return OnBlockBus(c, TSpeed::kFastest, false, [&] { return c.ReadDepartments(PathArg(file_name)); }) ? 0
                                                                                                       : -1;
}

int32_t DownLoadDepartment(TKV9Control& c, const char* file_name) {
  std::error_code ec;
  // A missing file, or an error while checking, returns -1 before the port is touched.
  if (!std::filesystem::exists(PathArg(file_name), ec)) return -1;
  return OnBlockBus(c, TSpeed::kFastest, false,
                    [&] { return c.DownloadTable(PathArg(file_name), TKV9Control::kDepartmentBlock); })
             ? 0
             : -1;
}

int32_t DownLoadPLU(TKV9Control& c, const char* file_name, TTransferProc progress) {
  return OnBlockBus(c, TSpeed::kFastest, false,
                    [&] {
                      CallbackSlots().Transfer = progress;
                      return c.DownloadTable(PathArg(file_name), TKV9Control::kPluBlock);
                    })
             ? 0
             : -1;
}

int32_t DownLoadProgram(TKV9Control& c, const char* file_name, TTransferProc progress) {
  c.Close();
  const bool sent = HandOver(
      c, false,
      [&] {
        CallbackSlots().Transfer = progress;
        ConfigureProgrammer(c, TSpeed::kFastest);
        c.Programmer.FileName = PathArg(file_name);
        // Both counters are zeroed so that counts left from an earlier run cannot pass the check
        // below.
        c.Programmer.SentBlocks = 0;
        c.Programmer.TotalBlocks = 0;
        // Each programmer status event is passed to the Transfer slot as total, current, status.
        c.Programmer.Onstatusevent = [](TUProgramme&, const TUProgrammeEventAge& e) {
          ReportTransfer(e.TotalNo, e.CurNo, e.Status);
        };
        c.Programmer.Open();
        c.Programmer.Run();
        // Success needs at least one block and every block sent; TotalBlocks 0 fails even though
        // SentBlocks is 0 too.
        return c.Programmer.TotalBlocks > 0 && c.Programmer.SentBlocks == c.Programmer.TotalBlocks;
      },
      [&] { c.Programmer.Close(); });
  // Failure is 1 here, not the -1 the other download exports return.
  return sent ? 0 : 1;
}

// --- file conversions ---

bool ECCConvert(TKV9Control& c, TPercentProc percent, TCountProc notice, const char* source,
                const char* target) {
  // Conversions only store callbacks; the port is not touched.
  CallbackSlots().Percent = percent;
  CallbackSlots().Count = notice;
  return c.Ecc.EccConvert(PathArg(source), PathArg(target), 0);
}

bool TransTaxOfFMHexToTxt(TKV9Control& c, const char* source, const char* target) {
  if (source == nullptr) return false;
  return c.FpLink.Ecc.JournalToText(PathArg(source), PathArg(target));
}

bool TransTaxOfFMHexToTxtEx(TKV9Control& c, TPercentProc percent, TCountProc notice, const char* source,
                            const char* target) {
  // Unlike TransTaxOfFMHexToTxt, an empty source is rejected as well as a null one.
  if (source == nullptr || *source == '\0') return false;
  CallbackSlots().Percent = percent;
  CallbackSlots().Count = notice;
  // Reports total 100 and current 0 to the Percent slot before the check starts.
  ReportPercent(100, 0);
  return c.FpLink.Ecc.CheckBlockSignedJournal(PathArg(source), PathArg(target), c.BlockFileName());
}

bool CheckSignature(TKV9Control& c, const char* source, const char* target) {
  if (source == nullptr) return false;
  ReportPercent(100, 0);
  return c.FpLink.Ecc.CheckSignature(PathArg(source), PathArg(target));
}

bool CheckSignatureFirst(TKV9Control& c, const char* source, const char* target) {
  // Has no null check; a null source reaches CheckBlocks as an empty path through PathArg.
  return c.FpLink.Ecc.CheckBlocks(PathArg(source), PathArg(target));
}

bool ConverFmData(TKV9Control& c, const char* source, const char* target) {
  return c.Converter.ConvertToFile(PathArg(source), PathArg(target));
}

bool ExtractFmDataToText(TKV9Control& c, const char* source, const char* target) {
  return c.Converter.Extract(PathArg(source), PathArg(target));
}

std::string ReceiptSelector(char kind, const char* from, const char* to, const int32_t* number) {
  // Kind first, then both padded fields: 'R', "5" and "12" give "R0000000500000012".
  std::string selector = kind + LeftPadded(from) + LeftPadded(to);
  if (number != nullptr) selector += std::to_string(*number);
  return selector;
}

}  // namespace online::api
