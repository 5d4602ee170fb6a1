#include "tarvex/data/grid_file.h"

namespace orvx {
namespace {

constexpr std::u16string_view kTab = u"\t";

bool RowIsEmpty(const TGridTable& table, int row) {
  for (int c = 1; c <= table.ColumnCount(); ++c) {
    if (!table.Cell(row, c).empty()) return false;
  }
  return true;
}

// The last row a save writes: the last named one, or further down when a row
// below it holds something, so nothing typed is left out; every row when no
// row has a name.
int LastSavedRow(const TGridTable& table, int key_column) {
  int named = table.RowCount();
  while (named >= 1 && table.Cell(named, key_column).empty()) --named;
  if (named < 1) return table.RowCount();
  int filled = table.RowCount();
  while (filled > named && RowIsEmpty(table, filled)) --filled;
  return filled;
}

}  // namespace

void sBreakApart(std::u16string_view text, std::u16string_view separator, std::vector<std::u16string>& list) {
  if (separator.empty()) {
    list.emplace_back(text);
    return;
  }
  for (;;) {
    const size_t at = text.find(separator);
    if (at == std::u16string_view::npos) {
      list.emplace_back(text);
      return;
    }
    list.emplace_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
}

std::vector<std::u16string> GridFileLines(const TGridTable& table, int key_column) {
  const int last = LastSavedRow(table, key_column);
  std::vector<std::u16string> lines;
  lines.reserve(static_cast<size_t>(last));
  for (int r = 1; r <= last; ++r) {
    std::u16string line;
    for (int c = 1; c <= table.ColumnCount(); ++c) {
      if (c > 1) line += kTab;
      line += table.Cell(r, c);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void LoadGridLines(TGridTable& table, const std::vector<std::u16string>& lines) {
  std::vector<std::u16string> pieces;
  for (int r = 1; r <= table.RowCount() && static_cast<size_t>(r) <= lines.size(); ++r) {
    pieces.clear();
    sBreakApart(lines[static_cast<size_t>(r - 1)], kTab, pieces);
    for (int c = 1; c <= table.ColumnCount() && static_cast<size_t>(c) <= pieces.size(); ++c) {
      table.SetCell(r, c, std::move(pieces[static_cast<size_t>(c - 1)]));
    }
  }
}

std::string SaveGridToBytes(const TGridTable& table, int key_column, TTextEncoding encoding) {
  const std::vector<std::u16string> lines = GridFileLines(table, key_column);
  std::string bytes = TextFileBytes(lines, encoding);
  // Code-page bytes that happen to be well-formed UTF-8 ("ÚŽ" is DA 8E) would
  // load as other characters; such a table goes as UTF-8 behind a BOM.
  if (encoding == TTextEncoding::kAnsi && ReadsAsUtf8(bytes)) {
    bytes = std::string(kUtf8Bom) + TextFileBytes(lines, TTextEncoding::kUtf8);
  }
  return bytes;
}

void LoadGridFromBytes(TGridTable& table, std::string_view bytes) {
  LoadGridLines(table, SplitLines(DecodeTextFileBytes(bytes)));
}

void SaveGridToFile(const TGridTable& table, int key_column, const std::filesystem::path& path) {
  SaveFileBytes(path, SaveGridToBytes(table, key_column));
}

bool LoadGridFromFile(TGridTable& table, const std::filesystem::path& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return false;
  LoadGridFromBytes(table, *bytes);
  return true;
}

}  // namespace orvx
