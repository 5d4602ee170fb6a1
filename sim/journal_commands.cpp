// Journal downloads of the simulated register: the first request selects
// the documents and starts the stream, each later one takes the next block.
#include <algorithm>

#include "sim/command_rules.h"
#include "sim/journal_stream.h"
#include "sim/register_clock.h"
#include "sim/register_model.h"

namespace orvx::sim {
namespace {

constexpr uint8_t kMarker = 0x01;
constexpr uint8_t kTrainingMarker = 0x81;
constexpr char kTripleOn = 0x07;
constexpr char kTripleOff = 0x08;
constexpr char kEndOfLines = 0x04;
// A reader looks for a line start only while 64 bytes of the record remain;
// the end mark and its tail make up those 64.
constexpr size_t kTailSize = 64 - 3;

std::string Header(const TJournalDocument& doc, TModelKind kind) {
  const TCivilTime c = SecondsToCivil(doc.time);
  if (kind == TModelKind::kOrv) return Fit(FormatCivil("yyyyMMddHHmm", c) + ZeroPad(doc.z_number, 4), 16);
  const std::string text = FormatCivil("dd.MM.yyyy HH:mm:ss", c) + " Z" + ZeroPad(doc.z_number, 4) + " R" +
                           ZeroPad(doc.receipt_no, 4) + (doc.fiscal ? " FISKALNY" : " NEFISKALNY");
  return Fit(text, 66);
}

std::string Date8(int64_t time) { return FormatCivil(kDigitsYyyyMmDd, SecondsToCivil(time)); }

}  // namespace

size_t JournalHeaderSize(TModelKind kind) { return kind == TModelKind::kOrv ? 16 : 66; }

std::string JournalRecord(const TJournalDocument& doc, TModelKind kind) {
  std::string body = Header(doc, kind);
  bool triple = false;
  for (const auto& line : doc.lines) {
    if (line.triple != triple) {
      body.append(3, line.triple ? kTripleOn : kTripleOff);
      triple = line.triple;
    }
    const std::string text = Fit(line.text, kLineWidth);
    body += text;
    // The two lower rows of a triple-height line repeat nothing the reader shows.
    if (triple) body += std::string(2 * kLineWidth, ' ');
  }
  body.append(3, kEndOfLines);
  body.append(kTailSize, '\0');
  std::string record(1, static_cast<char>(doc.training ? kTrainingMarker : kMarker));
  record += static_cast<char>(body.size() >> 16 & 0xFF);
  record += static_cast<char>(body.size() >> 8 & 0xFF);
  record += static_cast<char>(body.size() & 0xFF);
  return record + body;
}

bool SelectDocuments(const std::vector<TJournalDocument>& journal, char mode, char kind, const std::string& range,
                     char subtype, std::vector<const TJournalDocument*>& out) {
  if (range.size() != 16 || !AllDigits(range)) return false;
  out.clear();
  for (const auto& doc : journal) {
    if ((mode == 'N' && doc.training) || (mode == 'T' && !doc.training)) continue;
    if ((subtype == '1' && !doc.fiscal) || (subtype == '4' && doc.fiscal)) continue;
    if (subtype == '2' || subtype == '3') continue;  // document types this register never makes
    if (kind == 'A') {
      const std::string date = Date8(doc.time);
      if (date < range.substr(0, 8) || date > range.substr(8)) continue;
    } else {
      const int from_z = std::stoi(range.substr(0, 4)), from_r = std::stoi(range.substr(4, 4));
      const int to_z = std::stoi(range.substr(8, 4)), to_r = std::stoi(range.substr(12, 4));
      const auto key = std::make_pair(doc.z_number, doc.receipt_no);
      if (key < std::make_pair(from_z, from_r) || key > std::make_pair(to_z, to_r)) continue;
    }
    out.push_back(&doc);
  }
  return true;
}

namespace {

TAnswer NextBlock(TJournalDownload& dl, size_t block_size) {
  if (dl.sent < dl.stream.size()) {
    const size_t n = std::min(block_size, dl.stream.size() - dl.sent);
    TAnswer a = TAnswer::Ok(dl.stream.substr(dl.sent, n));
    dl.sent += n;
    return a;
  }
  // The end mark carries no data of its own: its data span would start with
  // the two last digits of the error number, which a reader takes as journal
  // bytes; "00" there ends the record stream (no record marker).
  dl = {};
  return TAnswer::EndOfData();
}

TAnswer JournalBlock(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (d.size() != 20) return TAnswer::Error(kErrDataLength);
  const char mode = d[0], kind = d[1], start = d[2], subtype = d[19];
  if (std::string("ANT").find(mode) == std::string::npos || (start != '0' && start != '1') || subtype < '0' ||
      subtype > '4') {
    return TAnswer::Error(kErrBadData);
  }
  if (kind != 'A' && kind != 'R') return TAnswer::Error(kErrUnknownCommand);
  if (start == '1') {
    if (!s.download.active) return TAnswer::Error(kErrJournalNotFound);
    return NextBlock(s.download, s.journal_block_size);
  }
  std::vector<const TJournalDocument*> docs;
  if (!SelectDocuments(s.journal, mode, kind, d.substr(3, 16), subtype, docs)) return TAnswer::Error(kErrBadData);
  s.download = {};
  if (docs.empty()) return TAnswer::Error(kErrJournalNotFound);
  for (const auto* doc : docs) s.download.stream += JournalRecord(*doc, s.kind);
  s.download.active = true;
  return NextBlock(s.download, s.journal_block_size);
}

}  // namespace

void RegisterJournalCommands(TRegisterModel& model) { model.Handle(95, JournalBlock); }

}  // namespace orvx::sim
