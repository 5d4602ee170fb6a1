// Writes the seed corpus of every fuzz target: small valid files of each
// kind, built by the same fixtures the unit tests check, plus a few damaged ones.
#include <filesystem>
#include <string>

#include "online/journal/ecc_control.h"
#include "online/kv9/kv9_frame.h"
#include "online/transports/block_frame.h"
#include "online/transports/text_frame.h"
#include "tests/online/fixtures.h"

namespace {

using fixtures::Bytes;

// Each corpus file lands at root/<target>/<name>, so a target's seeds share one directory that can
// be replayed as a whole; creating an existing directory again is harmless, so every call can
// create it.
void Seed(const std::filesystem::path& root, const char* target, const char* name, const Bytes& bytes) {
  std::filesystem::create_directories(root / target);
  fixtures::WriteFile(root / target / name, bytes);
}

// Joins the parts in the order given, with no separators, so a seed can be a prefix followed by
// one or more frames or records.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

// Exactly one argument, the corpus root, is accepted; any other count returns 2 before anything is
// written.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path root = argv[1];
  const Bytes h = fixtures::Header20();
  Bytes data(700);
  // Byte i is (7i + 1) mod 256, so the data varies from byte to byte: index 0 gives 1, index 1
  // gives 8, index 37 gives 260 mod 256 = 4.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);

  Seed(root, "ecc_convert", "flips", fixtures::RawDump({{data, {5}}, {Bytes(3, 'a'), {}, true}, {data, {9, 4000}}}));
  Seed(root, "ecc_convert", "short_records", fixtures::RawDump({{{0x41}}, {{0x42}}, {{0x43}}}));
  Seed(root, "ecc_convert", "header", fixtures::RawDump({{data}}, 64, h, false));

  const Bytes rec1 = fixtures::SignedPlainRecord(h, {"FIRST", "", "third"});
  const Bytes rec2 = fixtures::SignedPlainRecord(h, {"second"}, 3);
  // The same signed records go into two journals, one built with true and one with false, under
  // the names "marked" and "zeros".
  Seed(root, "signed_journal", "marked", fixtures::PlainJournal(h, {rec1, rec2}, true));
  Seed(root, "signed_journal", "zeros", fixtures::PlainJournal(h, {rec1}, false));

  const int w = 10;
  const Bytes line = fixtures::Line("TOTAL 1.00", w);
  // The 7,7,7 and 8,8,8 runs and the lone 4 are the triple-height, single-height and end markers
  // of the second reader in journal_reader_fuzz.cpp, so the three TOTAL lines sit between a switch
  // to triple height and a switch back.
  const Bytes record = Cat({fixtures::Line("Shop", w), Bytes{7, 7, 7}, line, line, line, Bytes{8, 8, 8},
                            fixtures::Line("bye", w), Bytes{4}});
  const Bytes journal = fixtures::HeaderSignedJournal(w, h, {record, fixtures::Line(" ", w)});
  Seed(root, "journal_to_text", "lines", journal);
  // The same journal bytes also seed the block checker, which gets a header-signed journal as well
  // as block-signed content.
  Seed(root, "check_blocks", "journal", journal);
  Bytes content(2 * 4096);
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i);
  // The content repeats the byte values 0..255 across two 4096-byte halves, and its first four
  // bytes are then overwritten with 0xFF.
  std::fill(content.begin(), content.begin() + 4, 0xFF);
  Seed(root, "check_blocks", "blocks", fixtures::BlockSigned(content));

  // Laid out as the fuzz target spreads its input: header, 3 taxes, 4 reports,
  // 2 services, 2 resets, the identification blocks.
  Bytes header(256, 0xFF);
  fixtures::Put(header, 0, fixtures::Text("ORVX", 32));
  Bytes ids(284, 0xFF);
  fixtures::Put(ids, 0, fixtures::Text("123456789012", 12));
  fixtures::Put(ids, 29, fixtures::Bcd({24, 3, 15, 10, 30, 45}));
  fixtures::Put(ids, 28 + 60, fixtures::Text("FM1", 8));
  const Bytes report = fixtures::DailyReport(1, {24, 3, 15, 22, 5}, 120, 3, {12000, 27, 0, 0, 0}, {250, 0, 0, 0, 0}, 1);
  // The fm_convert target copies its input into consecutive regions of fixed length, so every part
  // must fill its region exactly or each later part shifts. The 0xFF padding keeps them aligned:
  // 38 = 2 * 19 for two unused tax slots, 242 = 2 * 121 for two unused reports, 15 for one service
  // and 10 for one reset.
  Seed(root, "fm_convert", "records",
       Cat({header, fixtures::TaxRecord({2000, 9999, 1000, 9999, 0}, {24, 1, 1, 0, 0}), Bytes(38, 0xFF), report,
            fixtures::DailyReport(2, {24, 3, 16, 21, 0}, 185, 3, {27, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 1),
            Bytes(242, 0xFF), fixtures::ServiceRecord(2, {24, 2, 1, 9, 0}, {24, 2, 1, 11, 30}), Bytes(15, 0xFF),
            fixtures::ResetRecord(1, {24, 2, 2, 8, 0}), Bytes(10, 0xFF), ids}));

  // Twenty-five fields, all "0" except three; they are used only by the extract seed at the end.
  std::vector<std::string> fields(25, "0");
  fields[0] = "1234567890";
  fields[4] = "12027";
  fields[5] = " -5";
  // Block transport: the three bytes the answer must begin with, then the line.
  uint8_t block_data[online::block_frame::kDataSize];
  for (size_t i = 0; i < sizeof block_data; ++i) block_data[i] = static_cast<uint8_t>(i * 5 + 0x70);
  online::block_frame::TFrame frame;
  online::block_frame::Pack(online::block_frame::MakeBlock(0x0E, 0x10, block_data), frame);
  const Bytes answer(frame.begin(), frame.end());
  const Bytes expect(frame.begin() + 1, frame.begin() + 4);
  Bytes broken = answer;
  // The broken copy differs from the answer only at byte 120, so the target meets a damaged frame
  // before an intact one.
  broken[120] = 0x12;
  Seed(root, "block_frame", "answer", Cat({expect, answer}));
  Seed(root, "block_frame", "noise_then_answer", Cat({expect, Bytes{0x55, 0x02, 0x03, 0x8E}, answer}));
  Seed(root, "block_frame", "broken_then_answer", Cat({expect, broken, answer}));

  // STX/ETX link: data, the end frame, noise, an oversized frame.
  const auto text = [](const std::string& t) {
    const std::string f = online::text_frame::BuildTextFrame(t);
    return Bytes(f.begin(), f.end());
  };
  // The 'x' and 0x15 come before any frame, and the last frame carries empty text.
  Seed(root, "text_frame", "stream", Cat({Bytes{'x', 0x15}, text("Z0001 R0001\r\nCHLIEB"), text("RFR"), text("")}));
  // An STX followed by 'A' and 'B' with no frame end, then a whole frame, so the receiver must
  // start over at the second frame.
  Seed(root, "text_frame", "restart", Cat({Bytes{0x02, 'A', 'B'}, text("OK")}));
  Seed(root, "text_frame", "oversized", text(std::string(5000, 'A')));

  // Catalogue answers: a piece size, then a damaged answer, a good one and
  // trailing delimiters.
  const Bytes good = {0xC0, 0x05, 0xAA, 0x55, 'O', '0', 0xDB, 0xDC, 0x0F, 0xC0};
  // The damaged answer differs from the good one only in its eighth and ninth bytes.
  Seed(root, "catalogue_answer", "damaged_then_good",
       Cat({Bytes{3}, Bytes{0xC0, 0x05, 0xAA, 0x55, 'O', '0', 0xDB, 0x41, 0x00, 0xC0}, good,
            Bytes{0xC0, 0xC0}}));
  Seed(root, "catalogue_answer", "request",
       Cat({Bytes{63}, online::kv9_frame::BuildRequest(7, Bytes{'9', '6'})}));

  // Table files: departments and PLUs with every kind of field.
  Seed(root, "table_files", "departments",
       fixtures::ToBytes("Food 2\t2\t1,50\t0\r\n  \r\nDrinks\r\nX\tnone\t\t-0,01\r\n"));
  Seed(root, "table_files", "plus",
       fixtures::ToBytes("1\t4006381333931\tBread\t0,375\t3\t12,5\r\n2\tx\tMilk\r\n"));

  // Nine stray bytes follow the two identical records.
  Seed(root, "extract", "records", Cat({fixtures::TextRecord(fields), fixtures::TextRecord(fields), Bytes(9, '1')}));
  return 0;
}
