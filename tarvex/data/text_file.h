// Text files as the register's tools exchange them: 8-bit host code page,
// each line ended by CR LF. A save replaces the target atomically, so a failed
// save never leaves a half-written file where a good one was. Tables that
// users keep in spreadsheets may come back as UTF-8; loading tells the two
// apart so names with diacritics survive either way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvx {

enum class TTextEncoding { kAnsi, kUtf8 };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Splits `text` at LF, CR LF or CR. A line break at the very end does not
// start another line; an empty text has no lines.
std::vector<std::u16string> SplitLines(std::u16string_view text);

// `lines`, each followed by CR LF, as the bytes of a file in `encoding`
// (host code page: characters it lacks become '?'; UTF-8 without a BOM,
// unless the text itself begins with U+FEFF).
std::string TextFileBytes(const std::vector<std::u16string>& lines,
                          TTextEncoding encoding = TTextEncoding::kAnsi);

// Whether a file's bytes read as UTF-8: well-formed UTF-8 that begins with a
// BOM or holds something beyond ASCII.
bool ReadsAsUtf8(std::string_view bytes);

// The text of a file's bytes: UTF-8 when ReadsAsUtf8 (a leading BOM is
// dropped), the host code page otherwise - as the program writes them.
std::u16string DecodeTextFileBytes(std::string_view bytes);

// Writes `bytes` to `path` through a temporary file beside it. Throws
// std::runtime_error naming the file and the system's reason; the target is
// then untouched.
void SaveFileBytes(const std::filesystem::path& path, std::string_view bytes);

// SaveFileBytes of TextFileBytes(lines) in the host code page.
void SaveAnsiTextFile(const std::filesystem::path& path, const std::vector<std::u16string>& lines);

// Larger than any table or text the tools write.
inline constexpr uint64_t kMaxTextFileSize = 64u << 20;

// The whole file; nothing when it does not exist. Throws std::runtime_error
// naming the file and the reason when it exists but cannot be read, or holds
// more than `max_size` bytes.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                         uint64_t max_size = kMaxTextFileSize);

}  // namespace orvx
