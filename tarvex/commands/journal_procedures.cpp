#include "tarvex/commands/journal_procedures.h"

#include <exception>
#include <system_error>
#include <utility>

#include "tarvex/commands/journal_commands.h"
#include "tarvex/commands/journal_reader.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/data/text_file.h"
#include "tarvex/data/transfer_state.h"

namespace orvx {
namespace {

constexpr int32_t kDisplayClearAll = 6;
constexpr int32_t kDisplayOperatorLine = 0;  // DisplayText mode
constexpr int32_t kCounterLine = 1;

}  // namespace

std::string PacketCounterText(int packets) {
  return "upload ej " + std::to_string(packets);
}

std::vector<std::u16string> DownloadJournal(const TJournalRequest& request, uint8_t model,
                                            bool not_found_ends,
                                            const std::function<void(int packets)>& on_packet) {
  // The display only shows progress: its answers change nothing.
  DisplayControl(kDisplayClearAll);
  TJournalData data(request, ReadJournalBlock);
  TJournalReadOptions options;
  options.model = model;
  options.not_found_ends = not_found_ends;
  options.on_record = [&on_packet](int packets) {
    if (on_packet) on_packet(packets);
    DisplayText(kDisplayOperatorLine, kCounterLine, PacketCounterText(packets).c_str());
  };
  TJournalLines read = ReadJournalLines(data, options);
  if (read.not_found) ClearDeviceError();
  DisplayControl(kDisplayClearAll);
  return std::move(read.lines);
}

std::filesystem::path SaveJournalRange(const TJournalRequest& request, uint8_t model,
                                       const std::filesystem::path& dir,
                                       const std::function<void(int packets)>& on_packet) {
  const std::vector<std::u16string> lines =
      DownloadJournal(request, model, /*not_found_ends=*/true, on_packet);
  const std::filesystem::path path = dir / JournalFileName(request);
  const std::filesystem::path mark = JournalMarkPath(path);
  // The old mark goes first: a file replaced but not yet marked is never
  // taken for complete.
  std::error_code ec;
  std::filesystem::remove(mark, ec);
  const std::string bytes = TextFileBytes(lines);
  SaveFileBytes(path, bytes);
  try {
    SaveAnsiTextFile(mark, JournalMarkLines(request, bytes));
  } catch (const std::exception&) {
    // The file is whole; without its mark a resumed save only saves it again.
  }
  return path;
}

bool JournalRangeSaved(const TJournalRequest& request, const std::filesystem::path& dir) {
  return JournalFileComplete(dir / JournalFileName(request), request);
}

}  // namespace orvx
