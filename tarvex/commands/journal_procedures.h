// The journal download as the windows and the command-line tool run it:
// the register's display counts the records while they come in, and a
// saving download writes each range to a file of its own. The link is open
// around each call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tarvex/data/journal_request.h"

namespace orvx {

// "upload ej <packets>": the counter on the register's display and in the
// communication window.
std::string PacketCounterText(int packets);

// Downloads what `request` names from the register, for a register of
// `model` (DeviceModel), and returns its lines of 32 characters. The
// register's display is cleared before and after, and shows the counter on
// its line 1 at each record start, when `on_packet` gets it too. With
// `not_found_ends`, error 107 at a record start ends the journal and is
// cleared on the register. Throws EFMZelto when a block request fails or the
// journal ends inside a record.
std::vector<std::u16string> DownloadJournal(const TJournalRequest& request, uint8_t model,
                                            bool not_found_ends,
                                            const std::function<void(int packets)>& on_packet);

// One range of the saving download: its lines (none when the register finds
// nothing) go to `dir`/JournalFileName(request) in the host code page with
// CR LF, replacing the file in one step, and then the mark that it is whole
// (JournalMarkPath). Returns the file's path. Throws EFMZelto as
// DownloadJournal, or std::runtime_error naming the file when it cannot be
// written; a file already there then stays as it was.
std::filesystem::path SaveJournalRange(const TJournalRequest& request, uint8_t model,
                                       const std::filesystem::path& dir,
                                       const std::function<void(int packets)>& on_packet);

// Whether an earlier SaveJournalRange of `request` into `dir` finished and
// its file is still as it left it: a resumed save skips that range.
bool JournalRangeSaved(const TJournalRequest& request, const std::filesystem::path& dir);

}  // namespace orvx
