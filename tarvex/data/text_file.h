// Text files as the register's tools exchange them: 8-bit host code page,
// each line ended by CR LF. A save replaces the target atomically, so a failed
// save never leaves a half-written file where a good one was.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvx {

// Splits `text` at LF, CR LF or CR. A line break at the very end does not
// start another line; an empty text has no lines.
std::vector<std::u16string> SplitLines(std::u16string_view text);

// Writes `lines`, each followed by CR LF, in the host code page to `path`
// through a temporary file beside it. Throws std::runtime_error naming the
// file and the system's reason; the target is then untouched.
void SaveAnsiTextFile(const std::filesystem::path& path, const std::vector<std::u16string>& lines);

}  // namespace orvx
