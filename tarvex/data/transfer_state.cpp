/*
 * Writes, reads and checks the files that record a PLU send's state and a finished journal file. A
 * send state becomes key lines in a fixed order, is saved as UTF-8 through SaveFileBytes, and is
 * read back through ReadFileBytes, DecodeTextFileBytes and ParsePluSendState. There, TLineReader
 * takes the lines strictly in order and any deviation gives nothing. The state stores an FNV-1a
 * digest of the table rows. A journal mark counts only when its lines equal those recomputed from
 * the file's current bytes and the request.
 */
#include "tarvex/data/transfer_state.h"

#include <array>
#include <exception>
#include <system_error>

#include "platform/codepage.h"
#include "platform/host_paths.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/text_file.h"

namespace orvx {
namespace {

// This is the FNV-1a 64-bit prime.
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;
// The separators mark where a cell and a row end, so cells "a","bc" and "ab","c" hash differently.
constexpr char kCellEnd = '\x1F';
constexpr char kRowEnd = '\x1E';
constexpr size_t kHexDigits = 16;

std::u16string Text(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

std::u16string HexText(uint64_t value) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string out(kHexDigits, u'0');
  // The digits fill from the right, so the output is always 16 lowercase digits with the most
  // significant first: 255 gives "00000000000000ff".
  for (size_t i = kHexDigits; i-- > 0; value >>= 4) out[i] = kDigits[value & 0xF];
  return out;
}

bool ParseHex(std::u16string_view text, uint64_t& value) {
  // Only exactly 16 lowercase digits are accepted, the form HexText writes, so uppercase or
  // shorter text is refused.
  if (text.size() != kHexDigits) return false;
  value = 0;
  for (const char16_t c : text) {
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    if (digit < 0) return false;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return true;
}

// A whole number of digits only, within [lo, hi].
bool ParseNumber(std::u16string_view text, int lo, int hi, int& value) {
  int32_t v = 0;
  // IsDigits rejects signs and spaces before the value is parsed, and both bounds are inclusive.
  if (!IsDigits(text) || !TryParseInt32(text, v) || v < lo || v > hi) return false;
  value = v;
  return true;
}

// The lines of a file, taken in order, each "key: value".
class TLineReader {
 public:
  explicit TLineReader(std::u16string_view text) : lines_(SplitLines(text)) {}
  // The reader moves on even when the line differs, and callers stop at the first false.
  bool Next(std::u16string_view expected) { return pos_ < lines_.size() && lines_[pos_++] == expected; }
  // The value of the next line when it has `key`; nothing otherwise.
  std::optional<std::u16string_view> Value(std::u16string_view key) {
    if (pos_ >= lines_.size()) return std::nullopt;
    // The returned view points into `lines_`, so it is valid only while the reader lives.
    const std::u16string_view line = lines_[pos_++];
    // The line must be the key followed by ": ". For key "dkp", "dkp: 123" gives "123" and "dkp: "
    // gives an empty value, while "dkp:123" is refused.
    if (line.size() < key.size() + 2 || line.substr(0, key.size()) != key ||
        line.substr(key.size(), 2) != u": ") {
      return std::nullopt;
    }
    return line.substr(key.size() + 2);
  }
  bool AtEnd() const { return pos_ == lines_.size(); }

 private:
  std::vector<std::u16string> lines_;
  size_t pos_ = 0;
};

// The two numbers of "first last".
bool ParseRange(std::u16string_view text, int& first, int& last) {
  const size_t space = text.find(u' ');
  const int largest = MaxPluCount(kModelOrv);
  // `first` must lie in 1..largest and `last` in first..largest, so "5 3" is refused. The limit is
  // the ORV model's count whatever the stored model is.
  return space != std::u16string_view::npos && ParseNumber(text.substr(0, space), 1, largest, first) &&
         ParseNumber(text.substr(space + 1), first, largest, last);
}

std::u16string RequestText(const TJournalRequest& request) {
  return Text(ModeLetter(request.mode) + " " + DocumentTypeDigit(request.documents));
}

}  // namespace

uint64_t Fnv1a64(std::string_view bytes, uint64_t digest) {
  for (const char c : bytes) {
    // The cast to unsigned char keeps bytes above 0x7F from sign-extending into the digest.
    digest ^= static_cast<unsigned char>(c);
    digest *= kFnvPrime;
  }
  return digest;
}

uint64_t TableRangeDigest(const TGridTable& table, int first, int last) {
  uint64_t digest = kFnvOffsetBasis;
  // Rows are inclusive at both ends and columns start at 1.
  for (int row = first; row <= last; ++row) {
    for (int column = 1; column <= table.ColumnCount(); ++column) {
      digest = Fnv1a64(Utf16ToUtf8(table.Cell(row, column)), digest);
      digest = Fnv1a64(std::string_view(&kCellEnd, 1), digest);
    }
    digest = Fnv1a64(std::string_view(&kRowEnd, 1), digest);
  }
  return digest;
}

std::vector<std::u16string> PluSendStateLines(const TPluSendState& state) {
  return {Text(kPluSendStateVersion),
          u"dkp: " + state.dkp,
          u"model: " + ZeroPadded(state.model, 1),
          u"range: " + ZeroPadded(state.first, 1) + u" " + ZeroPadded(state.last, 1),
          u"digest: " + HexText(state.digest),
          u"block: " + ZeroPadded(state.block, 1)};
}

std::string PluSendStateBytes(const TPluSendState& state) {
  // The first line is the version text, never U+FEFF, so the file gets no BOM.
  return TextFileBytes(PluSendStateLines(state), TTextEncoding::kUtf8);
}

std::optional<TPluSendState> ParsePluSendState(std::u16string_view text) {
  TLineReader lines(text);
  TPluSendState state;
  if (!lines.Next(Text(kPluSendStateVersion))) return std::nullopt;
  const auto dkp = lines.Value(u"dkp");
  if (!dkp) return std::nullopt;
  state.dkp = *dkp;
  int model = 0;
  const auto model_text = lines.Value(u"model");
  // The model must be a plain number from kModelDefault to kModelOrv.
  if (!model_text || !ParseNumber(*model_text, kModelDefault, kModelOrv, model)) return std::nullopt;
  state.model = static_cast<uint8_t>(model);
  const auto range = lines.Value(u"range");
  if (!range || !ParseRange(*range, state.first, state.last)) return std::nullopt;
  const auto digest = lines.Value(u"digest");
  if (!digest || !ParseHex(*digest, state.digest)) return std::nullopt;
  const auto block = lines.Value(u"block");
  const int first_block = PluBlockOf(state.first), last_block = PluBlockOf(state.last);
  // The last acknowledged block must lie between the blocks that hold the first and the last PLU
  // of the range.
  if (!block || !ParseNumber(*block, first_block, last_block, state.block)) return std::nullopt;
  // Extra lines after "block" make the whole state invalid.
  if (!lines.AtEnd()) return std::nullopt;
  return state;
}

std::filesystem::path PluSendStatePath(const std::filesystem::path& table_file) {
  if (table_file.empty()) {
    const std::filesystem::path dir = ProgramOutputDirectory();
    // An empty output directory gives an empty path, which callers get unchanged.
    return dir.empty() ? dir : dir / kUnsavedPluStateFile;
  }
  std::filesystem::path path = table_file;
  // The suffix is appended to the full name, so "items.csv" gives "items.csv.resume".
  path += u".resume";
  return path;
}

TPluSendStateFile LoadPluSendState(const std::filesystem::path& path) {
  TPluSendStateFile out;
  try {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    // A missing file leaves kind kNone and an empty error.
    if (!bytes) return out;
    const std::optional<TPluSendState> state = ParsePluSendState(DecodeTextFileBytes(*bytes));
    if (state) {
      out.kind = TPluSendStateFile::TKind::kRead;
      out.state = *state;
      return out;
    }
    // A file that reads but does not parse is kUnreadable, the same as a read failure.
    out.error = path.string() + ": not a PLU send state of this program";
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  out.kind = TPluSendStateFile::TKind::kUnreadable;
  return out;
}

void SavePluSendState(const std::filesystem::path& path, const TPluSendState& state) {
  SaveFileBytes(path, PluSendStateBytes(state));
}

void RemovePluSendState(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code overload keeps a missing file or a failed removal from throwing.
  std::filesystem::remove(path, ec);
}

std::filesystem::path JournalMarkPath(const std::filesystem::path& file) {
  std::filesystem::path path = file;
  path += u".done";
  return path;
}

std::vector<std::u16string> JournalMarkLines(const TJournalRequest& request, std::string_view file_bytes) {
  return {Text(kJournalMarkVersion), u"request: " + RequestText(request),
          u"size: " + ZeroPadded(static_cast<int64_t>(file_bytes.size()), 1),
          u"digest: " + HexText(Fnv1a64(file_bytes))};
}

bool JournalFileComplete(const std::filesystem::path& file, const TJournalRequest& request) {
  try {
    const std::optional<std::string> mark = ReadFileBytes(JournalMarkPath(file));
    if (!mark) return false;
    const std::optional<std::string> bytes = ReadFileBytes(file);
    if (!bytes) return false;
    // The mark is decoded and split like any text file, so its trailing CR LF adds no line. A
    // change in the request, the size or any byte of the file makes the comparison false.
    return SplitLines(DecodeTextFileBytes(*mark)) == JournalMarkLines(request, *bytes);
  } catch (const std::exception&) {
    // A read failure of either file counts as not complete.
    return false;
  }
}

}  // namespace orvx
