// The editors' tables saved as tab-separated text: one line per row from
// row 1, the data columns joined by TAB, no header, no number column. Loading
// fills the rows from the top and never clears what the file does not name,
// so a short file updates the first columns of the first rows only.
//
// Pure over lines and bytes, so load(save(table)) can be checked without a
// disk; the file functions add the atomic save and the read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tarvex/data/grid_table.h"
#include "tarvex/data/text_file.h"

namespace orvx {

// Splits `text` at every `separator` and appends the pieces to `list`: "a",
// TAB, "b", TAB gives a, b and an empty piece; an empty text one empty piece.
void sBreakApart(std::u16string_view text, std::u16string_view separator, std::vector<std::u16string>& list);

// The lines of a save: rows 1 to the last row whose `key_column` is not
// empty, or to the last row holding anything when that lies further down;
// every row when no row has a name.
std::vector<std::u16string> GridFileLines(const TGridTable& table, int key_column);
// Line k fills row k: piece i goes to column i + 1, up to the last column;
// what the line does not reach keeps its text. Lines beyond the last row
// are ignored.
void LoadGridLines(TGridTable& table, const std::vector<std::u16string>& lines);

// In the code page the program's files use, unless those bytes would load
// back as UTF-8: such a table is saved as UTF-8 behind a BOM.
std::string SaveGridToBytes(const TGridTable& table, int key_column,
                            TTextEncoding encoding = TTextEncoding::kAnsi);
// Reads the program's code page or UTF-8 (see DecodeTextFileBytes).
void LoadGridFromBytes(TGridTable& table, std::string_view bytes);

// Replaces `path` atomically; throws std::runtime_error naming the file and
// the reason, leaving an existing file as it was.
void SaveGridToFile(const TGridTable& table, int key_column, const std::filesystem::path& path);
// False, with the table untouched, when the file does not exist. Throws
// std::runtime_error naming the file and the reason when it cannot be read;
// the table is then untouched too.
bool LoadGridFromFile(TGridTable& table, const std::filesystem::path& path);

}  // namespace orvx
